// MD5 of file contents: the digest the server reports for each revision and the
// name under which the archive keeps the content.
#pragma once

#include <string>
#include <string_view>

namespace standin {

// Upper-case hexadecimal, as the server prints digests.
std::string md5_hex(std::string_view bytes);

}  // namespace standin
