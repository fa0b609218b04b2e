#pragma once
// Best times of the current tile layout: names and times in ascending order, the first ten places count.
#include "platform/win32/Types.h"

#include <memory>
#include <string>
#include <vector>

struct CRecordEntry
{
    std::string m_strName;
    UINT m_nSeconds = 0;
};

class CRecordTable
{
public:
    CRecordTable();
    ~CRecordTable();
    CRecordTable(const CRecordTable&) = delete;
    CRecordTable& operator=(const CRecordTable&) = delete;

    // Writes the table to name (or, when name is empty, to the file of the last save). The file is
    // written beside the old one and replaces it only once complete, so a failed write loses nothing.
    BOOL Save(const std::string& name);
    // The 0-based place the time would take: behind every record up to that time.
    int GetPlace(UINT seconds) const;
    BOOL Qualifies(UINT seconds) const;
    // The text the record-table dialog lists; returns the number of records.
    int FormatTable(std::string& out) const;
    void RemoveAll();

    std::string m_strFileName;
    std::vector<std::unique_ptr<CRecordEntry>> m_entries;
};

// "mm:ss", with "h:" in front from one hour on.
void FormatElapsedTime(UINT milliseconds, std::string& out);

extern const std::string g_strLayoutsFolder;
extern const std::string g_strLayoutExtension;
extern const std::string g_strAnonymousName;
