/*
 * Works from the back to the front: the record is cut off first, then its comment block, then all
 * from the first mark on. The view returned points into the caller's bytes, which must outlive it.
 */
#include "questionnaire/text_file.h"

#include <cstdint>

namespace vantrel::questionnaire {
namespace {

constexpr char kEndOfFileMark = '\x1a';
constexpr std::size_t kRecordSize = 128;
constexpr std::string_view kRecordId = "SAUCE";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::size_t kCommentLine = 64;
// Offsets into the record.
constexpr std::size_t kDataType = 94;
constexpr std::size_t kComments = 104;
constexpr std::size_t kFlags = 105;
// The data types whose flags hold the iCE colour bit.
constexpr std::uint8_t kCharacter = 1;
constexpr std::uint8_t kBinaryText = 5;
constexpr std::uint8_t kIceColors = 1;

// Through unsigned, so that a count of 200 does not turn negative where char is signed.
std::uint8_t byte_at(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

}  // namespace

TextFileParts split_text_file(std::string_view bytes) {
  TextFileParts parts;
  std::string_view text = bytes;
  if (bytes.size() >= kRecordSize && bytes.substr(bytes.size() - kRecordSize, 5) == kRecordId) {
    const std::string_view record = bytes.substr(bytes.size() - kRecordSize);
    parts.has_record = true;
    const std::uint8_t type = byte_at(record, kDataType);
    parts.ice_colors =
        (type == kCharacter || type == kBinaryText) && (byte_at(record, kFlags) & kIceColors) != 0;
    text = bytes.substr(0, bytes.size() - kRecordSize);
    // The comment block, where the record counts one and it is there.
    const std::size_t block = kCommentId.size() + kCommentLine * byte_at(record, kComments);
    // Tested before the subtraction, which would wrap on a shorter text; a count of 2 asks for 5 +
    // 128 = 133 bytes.
    if (byte_at(record, kComments) > 0 && text.size() >= block &&
        text.substr(text.size() - block, kCommentId.size()) == kCommentId)
      text.remove_suffix(block);
  }
  // With no mark, find gives npos and substr keeps the whole text.
  parts.shown = text.substr(0, text.find(kEndOfFileMark));
  return parts;
}

}  // namespace vantrel::questionnaire
