#pragma once
// What every fuzz target shares: one headless engine made on first use and kept for the whole run
// (so assets referenced by fuzzed files load once), the log kept off the terminal and emptied per
// input, and a scratch file for readers that only take a path.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//       Fuzz::Input input(data, size);           // engine ready, log emptied
//       try { Reader::Parse(input.Text()); } catch (const std::exception&) {}   // a clear error is fine
//       return 0;
//   }
//
// A reader may refuse an input only with a std::exception; anything else (a crash, a sanitizer
// report, a foreign exception, a hang, a leak) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Fuzz {

/// One fuzz input, with the engine ready.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size);
    std::string_view Text() const { return {reinterpret_cast<const char*>(_data), _size}; }
    std::vector<unsigned char> Bytes() const { return {_data, _data + _size}; }
    /// Writes the input to a scratch file ending in `suffix` and returns its path.
    std::string File(const std::string& suffix) const;

private:
    const std::uint8_t* _data;
    std::size_t _size;
};

/// Stops the run with a message (a broken invariant that is not a crash by itself).
[[noreturn]] void Fail(const std::string& message);

}  // namespace Fuzz
