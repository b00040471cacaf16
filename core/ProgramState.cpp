#include "ProgramState.h"

TQXState& QXState() {
  static TQXState s;
  return s;
}
