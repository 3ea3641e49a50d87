#pragma once
// The one error a data-asset load reports: its message names the file, the field and the
// problem, ready to be shown to whoever edited the file.

#include <stdexcept>

namespace engine {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
