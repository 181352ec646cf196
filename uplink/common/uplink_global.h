/* Export and linkage macros shared by every public header of the uplink library. */
#ifndef UPLINK_GLOBAL_H
#define UPLINK_GLOBAL_H

#if defined(_WIN32)
#  if defined(UPLINK_BUILDING)
#    define UPLINK_API __declspec(dllexport)
#  else
#    define UPLINK_API __declspec(dllimport)
#  endif
#else
#  define UPLINK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#  define UPLINK_BEGIN_DECLS extern "C" {
#  define UPLINK_END_DECLS }
#else
#  define UPLINK_BEGIN_DECLS
#  define UPLINK_END_DECLS
#endif

#endif
