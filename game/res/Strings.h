#pragma once
// Registers the string tables of both languages (every strings_<area>.cpp of this folder) with the
// platform's tables; safe to call more than once.
void RegisterStringTables();
