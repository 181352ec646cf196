# Zip archive layer: reader, writer and the zlib/bzip2 wrappers the box layer shares.
list(APPEND UPLINK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/kxzip.c
    ${CMAKE_CURRENT_LIST_DIR}/zipwrap.c)
list(APPEND UPLINK_LINK_LIBS ZLIB::ZLIB BZip2::BZip2)
