#pragma once
// Whether the calling thread is writing a native document now. Effects that describe themselves
// differently inside a native file ask it; the native writers set it for the length of a write
// with StWritingNativeDocument, so that nested writes put back what they found. Each thread has
// its own flag, false until set: a write on one thread does not change a description made on
// another.

bool IsWritingNativeDocument();
// Stores the flag for this thread and answers the one it replaces.
bool SetWritingNativeDocument(bool writing);

class StWritingNativeDocument {
 public:
  StWritingNativeDocument() : previous(SetWritingNativeDocument(true)) {}
  ~StWritingNativeDocument() { SetWritingNativeDocument(previous); }
  StWritingNativeDocument(const StWritingNativeDocument&) = delete;
  StWritingNativeDocument& operator=(const StWritingNativeDocument&) = delete;

 private:
  bool previous;
};
