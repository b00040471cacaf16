// Recording files (qxr): any bytes are read or refused; what is read writes back and reads again.
#include "FuzzSupport.h"
#include "LogStream.h"
#include "QxrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Host();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TQXLogStreamSlot slot;
  std::string error;
  if (!LogStream_LoadFromBytes(slot, bytes, true, &error)) return 0;
  fuzz::Check(slot != nullptr, "a read stream is in its slot");
  const Bytes again = LogStream_SaveToBytes(*slot);
  TQXLogStreamSlot second;
  fuzz::Check(LogStream_LoadFromBytes(second, again, true, &error), "a read recording reads again once written");
  fuzz::Check(LogStream_SaveToBytes(*second) == again, "writing is stable");
  // Header only, as the file list reads it.
  TQXLogStreamSlot head;
  LogStream_LoadFromBytes(head, bytes, false, &error);
  return 0;
}
