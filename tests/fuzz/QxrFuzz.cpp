// Recording files (qxr): any bytes are read or refused; what is read (up to a damaged record
// length) is whole, is written as the program saves it (current header, then the data) and reads
// again with its data sets and records.
#include "FuzzSupport.h"
#include "LogStream.h"
#include "QxrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Host();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TQXLogStreamSlot slot;
  std::string error;
  if (!LogStream_LoadFromBytes(slot, bytes, true, nullptr, &error)) {
    fuzz::Check(!error.empty(), "a refused recording says why");
    return 0;
  }
  fuzz::Check(slot != nullptr, "a read stream is in its slot");
  fuzz::Check(FindDamagedRecord(*slot).DataSet == 0, "what a load keeps of the records is whole");
  LogStream_WriteHeader(*slot, nullptr, "fuzz", TQXPortSettings{});
  TQXLogStreamSlot second;
  fuzz::Check(LogStream_LoadFromBytes(second, LogStream_SaveToBytes(*slot), true, nullptr, &error),
              "a read recording reads again once saved");
  fuzz::Check(second->Daten == slot->Daten, "the records survive a save");
  fuzz::Check(second->DataSetCount() == slot->DataSetCount(), "the data sets survive a save");
  // Header only, as the file list reads it.
  TQXLogStreamSlot head;
  LogStream_LoadFromBytes(head, bytes, false, nullptr, &error);
  return 0;
}
