// The sources of formatted input and of the number engines: a wide string, or a byte stream
// read as 2-byte units.

#include "libs/widetext/widetext_engine.h"

namespace widetext {

int __wStringRead(void* source, int character, int action) {
  (void)character;
  auto* state = static_cast<string_source*>(source);
  switch (action) {
    case kSourceRead:
      if (*state->next == 0) {
        state->at_end = 1;  // the terminator is not consumed
        return -1;
      }
      return *state->next++;
    case kSourceStepBack:
      if (state->at_end) {
        state->at_end = 0;
      } else {
        --state->next;
      }
      return 0;
    case kSourceTestEnd:
      return state->at_end;
    default:
      return 0;
  }
}

int __wFileRead(void* source, int character, int action) {
  auto* state = static_cast<file_source*>(source);
  switch (action) {
    case kSourceRead: {
      if (state->pushed_back >= 0) {
        const int unit = state->pushed_back;
        state->pushed_back = -1;
        return unit;
      }
      const int low = std::getc(state->stream);
      if (low == EOF) return -1;
      const int high = std::getc(state->stream);
      if (high == EOF) {
        std::ungetc(low, state->stream);  // half a unit stays in the stream for byte readers
        return -1;
      }
      return low | (high << 8);
    }
    case kSourceStepBack:
      // The end of the source is not a character; nothing goes back for it.
      if (character >= 0) state->pushed_back = character & 0xFFFF;
      return 0;
    case kSourceTestEnd:
      if (state->pushed_back >= 0) return 0;
      return std::ferror(state->stream) || std::feof(state->stream) ? 1 : 0;
    default:
      return 0;
  }
}

void __wFileReadEnd(file_source* source) {
  if (source == nullptr || source->pushed_back < 0) return;
  // The stream delivers the low byte first, so it is pushed back last.
  std::ungetc(source->pushed_back >> 8, source->stream);
  std::ungetc(source->pushed_back & 0xFF, source->stream);
  source->pushed_back = -1;
}

}  // namespace widetext
