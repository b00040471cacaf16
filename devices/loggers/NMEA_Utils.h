#pragma once
// NMEA 0183 and M-Link sentence helpers shared by the GPS and telemetry drivers. Pure functions
// of their text arguments: no state, no logging.
#include "Types.h"

#include <string>

// XOR of all bytes of the body as two upper-case hex digits ("00" for an empty body).
std::string NmeaChecksum(const std::string& body);
// The two characters behind the first "*" in upper case; empty when there is no "*" or fewer
// than two characters follow it.
std::string NmeaGetChecksum(const std::string& sentence);
// The text between a leading "$" and the first "*"; empty when either is missing.
std::string NmeaGetBody(const std::string& sentence);
// The checksum behind "*" matches the body (digits of either case).
bool NmeaSentenceValid(const std::string& sentence);
// UTC date-time of an RMC body (fields 1 hhmmss[.sss] and 9 ddmmyy), or -1 when it cannot be read.
TDateTime NmeaRmcDateTime(const std::string& body);
// ddmm.mmmm ("N"/"S") or dddmm.mmmm (any other hemisphere) to signed degrees; south and west
// negative. An empty or non-numeric coordinate gives 0.
double NmeaCoordToDegrees(const std::string& value, const std::string& hemisphere);
// A number field read with "." as decimal point; an empty or non-numeric field gives 0.
double NmeaFieldValue(const std::string& field);
// Splits an M-Link field "<address><sep> <value> <unit>[*cs]" into its three parts; missing
// parts are empty.
void MLinkSplitField(const std::string& field, std::string& address, std::string& value, std::string& unit);
// Splits a text at every delimiter; empty fields count (also a trailing one).
TStringList NmeaSplit(const std::string& text, char delimiter);
// 'R', 'G' or 'S' for an RMC, GGA or GSA sentence of the talkers GP, GN, GL, GA and GB ("$" first);
// 0 for any other sentence.
char NmeaFixSentenceKind(const std::string& sentence);
// Field 1 (the UTC time) of a sentence; empty when there is none.
std::string NmeaTimeField(const std::string& sentence);
// Two UTC time fields name the same moment (both numbers; "225446" equals "225446.00").
bool NmeaSameTime(const std::string& a, const std::string& b);
