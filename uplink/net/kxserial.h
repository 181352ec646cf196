/* Serial port layer on termios.
 *
 * Port numbers and names map to device files as a Linux user expects:
 *   numbers 0-63    -> /dev/ttyS0 .. /dev/ttyS63   (on-board UARTs; "COMn" names the same)
 *   numbers 64-127  -> /dev/ttyUSB0 .. /dev/ttyUSB63 (USB serial adapters: virtual COM ports)
 *   numbers 128-191 -> /dev/ttyACM0 .. /dev/ttyACM63 (USB modems and boards: virtual COM ports)
 *   a name "COMn" -> /dev/ttyS<n>; a name beginning with "/dev/" is used as given; a bare device
 *   name such as "ttyUSB0" -> /dev/ttyUSB0. Names with ".." or other paths are refused.
 * A port is opened raw (no echo, no line editing, no character translation), exclusive, and
 * non-blocking underneath; the read and write time-outs live in the port record. */
#ifndef UPLINK_KXSERIAL_H
#define UPLINK_KXSERIAL_H

#include <stddef.h>

#include "uplink_global.h"

struct lua_State;

UPLINK_BEGIN_DECLS

/* An open port; null means none. */
typedef struct serial_port serial_port;

#define SERIAL_PORT_MAX 192 /* port numbers run from 0 to SERIAL_PORT_MAX - 1 */
#define SERIAL_VCP_FIRST 64 /* first number of the virtual (USB) ports */

/* Parity codes of serial_configure. */
#define SERIAL_PARITY_NONE 0
#define SERIAL_PARITY_ODD 1
#define SERIAL_PARITY_EVEN 2
#define SERIAL_PARITY_MARK 3
#define SERIAL_PARITY_SPACE 4
/* Stop-bit codes of serial_configure. */
#define SERIAL_STOP_ONE 0
#define SERIAL_STOP_ONE_HALF 1
#define SERIAL_STOP_TWO 2

/* Stores the numbers of the existing ports in order, at most capacity of them; with vcp_only
 * only the virtual (USB) ports count. Returns how many were stored. */
int serial_list_ports(int *ports, int capacity, int vcp_only);
/* Device path of a port number or name (see above); 0, or -1 when it maps to none. */
int serial_device_path(const char *name, char *path, size_t size);
int serial_number_path(int number, char *path, size_t size);
/* Opens port number n, for reading and writing, exclusive, read and write time-outs 100 ms;
 * null on failure (errno set). */
serial_port *serial_open(int number);
/* The same for a device name or path. */
serial_port *serial_open_name(const char *name);
/* Baud (<= 0 -> 115200), 8 data bits, parity code (< 0 -> none), stop-bit code (< 0 -> one),
 * then the buffers are flushed. 0, -1 settings not readable, -2 not accepted, -3 flush failed. */
int serial_configure(serial_port *port, int baud, int parity, int stop_bits);
/* Read time-out: a read returns at once with what is waiting, else waits up to read_ms for the
 * first data; a negative read_ms never waits. A write waits up to write_ms for room (0 or less:
 * without limit). 0 or -1. */
int serial_set_timeouts(serial_port *port, int read_ms, int write_ms);
/* One read with its own time-out, the port's time-outs stay; bytes read, -1 failure,
 * -2 bad arguments. */
int serial_read_timed(serial_port *port, void *buf, int size, int read_ms);
/* Bytes transferred (0 when the time-out ended first), -1 on failure. */
int serial_read(serial_port *port, void *buf, int size);
int serial_write(serial_port *port, const void *buf, int size);
/* Closes the port and frees the record; null does nothing. */
void serial_close(serial_port *port);
/* The descriptor of an open port, -1 for null. */
int serial_fd(const serial_port *port);

/* Script module "kx.serial" (global serial). */
void kx_open_serial(struct lua_State *L);
/* The port of the serial object at idx, null when it was closed; raises a Lua error for
 * anything else. */
serial_port *kx_check_serial(struct lua_State *L, int idx);

UPLINK_END_DECLS

#endif
