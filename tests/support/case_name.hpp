#pragma once
// Names each case of a table by its `name` member (the name generator of INSTANTIATE_TEST_SUITE_P),
// so that ctest and a failure say which case it is. Unnamed, GoogleTest numbers the cases and the
// test discovery lists them by their bytes, which change from build to build and run to run. The
// test programs that use it are discovered with NO_PRETTY_VALUES: otherwise the discovery appends
// those bytes to the name. GoogleTest refuses a name that is empty, repeated in its suite, or holds
// anything but letters, digits and underscores.

#include <gtest/gtest.h>

#include <string>

namespace quorvel::testing {

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace quorvel::testing
