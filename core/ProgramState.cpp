/*
 * Hands out the state held by whichever session is active.
 */
#include "ProgramState.h"

#include "Session.h"

TQXState& QXState() { return ActiveSession().State(); }
