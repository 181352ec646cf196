// The GoogleTest header, compiled once for the library's test programs.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
