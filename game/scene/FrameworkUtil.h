#pragma once
// Helpers of the graphics application framework: the application timer, data-file lookup, light set-up and
// bounded string copies between the program's 8-bit (UTF-8) text and wide characters.
#include "platform/d3d8/d3d8types.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <string>

enum TIMER_COMMAND
{
    APPTIMER_RESET = 0,
    APPTIMER_START = 1,
    APPTIMER_STOP = 2,
    APPTIMER_ADVANCE = 3, // moves a stopped timer on by 0.1 s
    APPTIMER_GETABSOLUTETIME = 4,
    APPTIMER_GETAPPTIME = 5,
    APPTIMER_GETELAPSEDTIME = 6,
};

// Seconds, as the command asks: the time since the last reset (app time), since the last elapsed-time
// query, or on the monotonic clock (absolute). While stopped the clock stands at the stop moment. The
// commands that change the timer return 0. One timer for the program, user-interface thread only.
float AppTimer(TIMER_COMMAND command);

// The real path of a data file: the name (Windows-style, relative to the current folder) when that file
// opens, else the name itself and E_FAIL. There is no second place to look.
HRESULT FindDataFile(std::string& strPath, const char* strFilename);
// FindDataFile that says why it failed: D3DERR_NOTFOUND when nothing is there, E_FAIL when what is there
// is no readable file (a folder, no permission).
HRESULT LocateDataFile(std::string& strPath, const char* strFilename);

// A light of the given type with white diffuse colour, direction (x, y, z) normalised, position (x, y, z)
// and range 1000.
void InitLightDesc(D3DLIGHT8& light, D3DLIGHTTYPE type, float x = 0.0f, float y = 0.0f, float z = 0.0f);

// Bounded copies: at most cchDest elements including the terminating zero, always terminated when
// cchDest > 0, never cutting a character in half. Return the destination.
using WCHAR = wchar_t;
WCHAR* AnsiToWide(WCHAR* wstrDest, const char* strSrc, std::size_t cchDest);
char* WideToAnsi(char* strDest, const WCHAR* wstrSrc, std::size_t cchDest);
char* CopyGenericString(char* tstrDest, const char* tstrSrc, std::size_t cchDest);
WCHAR* GenericToWide(WCHAR* wstrDest, const char* tstrSrc, std::size_t cchDest);
char* WideToGeneric(char* tstrDest, const WCHAR* wstrSrc, std::size_t cchDest);

// UTF-8 to code points; malformed bytes become U+FFFD, one each.
std::u32string Utf8ToCodePoints(const char* str);
