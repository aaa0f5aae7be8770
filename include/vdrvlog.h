// The print-log library vdrvlog.dll and the records the graphics driver
// hands it: one accounting record per job, in one of two versions. Text
// fields are pointers to NUL-terminated ANSI strings. The records keep the
// order of their fields with native pointers; the library writes every
// byte of the parts it reserves (abInfo...) and the driver leaves them.
#pragma once

#include <windows.h>

#define VDRVLOG_VERSION1 1
#define VDRVLOG_VERSION2 2
#define VDRVLOG_INFO_LEVEL 5      // the third argument of VDrvLogInitializeInfo
#define VDRVLOG_TEXT_SIZE 20480   // the driver's text buffer
#define VDRVLOG_CLASS_COUNTS 32   // page counts of paper classes 0 to 31
#define VDRVLOG_MARK1 0x3FFFFFFF  // first header word of version 1
#define VDRVLOG_MARK2 0xFFFFFFFF  // of version 2
#define VDRVLOG_FIELDS1 0x007FFFFF
#define VDRVLOG_FIELDS2 1
#define VDRVLOG_EXTRA2 0x03FFFFFF

// Counts and codes both versions carry, in their order after the paper
// class name.
struct VDRVLOG_COUNTS {
    DWORD dwLogicalPages;
    DWORD dwCopies;
    DWORD dwPageTotal;
    DWORD adwClassPages[VDRVLOG_CLASS_COUNTS];
    DWORD dwDuplex;
    DWORD dwNup;
    DWORD dwFinishing;
    DWORD dwRotation;
    DWORD dwSaveToner;
    DWORD dwColor;
};

// The texts of both versions from the user name to the paper class name.
struct VDRVLOG_NAMES {
    LPSTR pszUser;
    LPSTR pszModel;
    LPSTR pszPrinter;
    LPSTR pszDriver;
    LPSTR pszPort;
    LPSTR pszDocument;
    LPSTR pszPaperClass;
};

struct VDRVLOG_RECORD1 {
    DWORD dwMark;    // VDRVLOG_MARK1
    DWORD dwFields;  // VDRVLOG_FIELDS1
    BYTE abInfo1[16];
    LPSTR pszComputer;
    BYTE abInfo2[148];
    VDRVLOG_NAMES names;
    VDRVLOG_COUNTS counts;
    LPSTR pszBasicText;
    LPSTR pszUserCode;
    DWORD dwTray;
    DWORD dwMedia;
    LPSTR pszJobMark;
    LPSTR pszReserved;  // NULL
    DWORD adwZero[4];
};

struct VDRVLOG_RECORD2 {
    DWORD dwMark;    // VDRVLOG_MARK2
    DWORD dwFields;  // VDRVLOG_FIELDS2
    DWORD dwExtra;   // VDRVLOG_EXTRA2
    BYTE abInfo1[16];
    LPSTR pszComputer;
    BYTE abInfo2[148];
    VDRVLOG_NAMES names;
    VDRVLOG_COUNTS counts;
    LPSTR pszBasicText;
    LPSTR pszUserCode;
    DWORD dwTray;
    DWORD dwMedia;
    LPSTR pszJobMark;
    DWORD adwZero[5];
    LPSTR pszEmpty;
    DWORD dwPosterFactor;
    void* pReserved;  // NULL
};

// VDrvLogInitializeInfo(record version, record, VDRVLOG_INFO_LEVEL): zeroes
// the record of that version.
typedef BOOL(WINAPI* PFN_VDRVLOGINITIALIZEINFO)(DWORD version, PVOID record, DWORD level);
// VDrvLogFormatRecord(record version, format version, record, buffer, size,
// length): one line of text for the record into the buffer.
typedef BOOL(WINAPI* PFN_VDRVLOGFORMATRECORD)(DWORD version, DWORD format, const VOID* record,
                                              LPSTR buffer, DWORD size, LPDWORD length);
// VDrvLogWriteRecord(folder, file name, maximum size in KB, format version,
// text, flags 0): appends the text to folder\file.
typedef BOOL(WINAPI* PFN_VDRVLOGWRITERECORD)(LPCSTR folder, LPCSTR file, DWORD maxSize,
                                             DWORD format, LPCSTR text, DWORD flags);
