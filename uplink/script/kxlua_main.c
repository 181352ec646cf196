/* kxlua: runs a Lua script or a signed script box with the uplink library's script host. */
#include "kxscript.h"

int main(int argc, char **argv)
{
    uplink_init();
    int status = uplink_lua_main(argc > 0 && argv[0] ? argv[0] : "kxlua", argc, argv);
    uplink_deinit();
    return status;
}
