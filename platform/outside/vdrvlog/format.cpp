// The line of a record: "name=value" fields separated by tabs, in the
// record's order, ending in CR LF. Texts escape the backslash, tab, CR, LF
// and other control bytes ("\\", "\t", "\r", "\n", "\xHH"); a NULL text is
// empty. The fields:
//   time          local time of the formatting, YYYY-MM-DD hh:mm:ss
//   version       record version
//   computer, user, model, printer, driver, port, document
//   paper         name of the job's paper class
//   logical_pages, copies, pages (the page total in sheets)
//   class_pages   the 32 per-class page counts, comma-separated
//   duplex, nup, finishing, rotation, save_toner, color
//   basic_text, user_code
//   tray, media
//   job_mark      the job's tracking number
//   poster        the poster factor (version 2 only)
#include <cstdio>

#include "logparts.h"

namespace vdrvlog {
namespace {

void Escape(std::string* out, LPCSTR text) {
    for (const char* p = text; p && *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '\\': *out += "\\\\"; break;
        case '\t': *out += "\\t"; break;
        case '\r': *out += "\\r"; break;
        case '\n': *out += "\\n"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                *out += hex;
            } else {
                *out += static_cast<char>(c);
            }
        }
    }
}

class Line {
public:
    void Text(const char* name, LPCSTR value) {
        Name(name);
        Escape(&line_, value);
    }
    void Number(const char* name, DWORD value) {
        Name(name);
        line_ += std::to_string(value);
    }
    void Counts(const char* name, const DWORD* counts, int n) {
        Name(name);
        for (int i = 0; i < n; i++) line_ += (i ? "," : "") + std::to_string(counts[i]);
    }
    std::string End() { return line_ + "\r\n"; }

private:
    void Name(const char* name) {
        if (!line_.empty()) line_ += '\t';
        line_ += name;
        line_ += '=';
    }
    std::string line_;
};

std::string Now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    return text;
}

// The fields both versions share, in their order.
template <class Record>
void Common(Line* line, const Record& r) {
    line->Text("computer", r.pszComputer);
    const VDRVLOG_NAMES& n = r.names;
    line->Text("user", n.pszUser);
    line->Text("model", n.pszModel);
    line->Text("printer", n.pszPrinter);
    line->Text("driver", n.pszDriver);
    line->Text("port", n.pszPort);
    line->Text("document", n.pszDocument);
    line->Text("paper", n.pszPaperClass);
    const VDRVLOG_COUNTS& c = r.counts;
    line->Number("logical_pages", c.dwLogicalPages);
    line->Number("copies", c.dwCopies);
    line->Number("pages", c.dwPageTotal);
    line->Counts("class_pages", c.adwClassPages, VDRVLOG_CLASS_COUNTS);
    line->Number("duplex", c.dwDuplex);
    line->Number("nup", c.dwNup);
    line->Number("finishing", c.dwFinishing);
    line->Number("rotation", c.dwRotation);
    line->Number("save_toner", c.dwSaveToner);
    line->Number("color", c.dwColor);
    line->Text("basic_text", r.pszBasicText);
    line->Text("user_code", r.pszUserCode);
    line->Number("tray", r.dwTray);
    line->Number("media", r.dwMedia);
    line->Text("job_mark", r.pszJobMark);
}

template <class Record>
void AddStrings(std::vector<std::pair<ULONG_PTR, std::string>>* out, const Record& r) {
    const VDRVLOG_NAMES& n = r.names;
    for (LPCSTR s : {static_cast<LPCSTR>(r.pszComputer), static_cast<LPCSTR>(n.pszUser),
                     static_cast<LPCSTR>(n.pszModel), static_cast<LPCSTR>(n.pszPrinter),
                     static_cast<LPCSTR>(n.pszDriver), static_cast<LPCSTR>(n.pszPort),
                     static_cast<LPCSTR>(n.pszDocument), static_cast<LPCSTR>(n.pszPaperClass),
                     static_cast<LPCSTR>(r.pszBasicText), static_cast<LPCSTR>(r.pszUserCode),
                     static_cast<LPCSTR>(r.pszJobMark)}) {
        if (s) out->emplace_back(reinterpret_cast<ULONG_PTR>(s), s);
    }
}

}  // namespace

DWORD RecordSize(DWORD version) {
    if (version == VDRVLOG_VERSION1) return sizeof(VDRVLOG_RECORD1);
    if (version == VDRVLOG_VERSION2) return sizeof(VDRVLOG_RECORD2);
    return 0;
}

std::string FormatLine(DWORD version, const void* record) {
    Line line;
    line.Text("time", Now().c_str());
    line.Number("version", version);
    if (version == VDRVLOG_VERSION1) {
        Common(&line, *static_cast<const VDRVLOG_RECORD1*>(record));
    } else {
        const auto& r = *static_cast<const VDRVLOG_RECORD2*>(record);
        Common(&line, r);
        line.Number("poster", r.dwPosterFactor);
    }
    return line.End();
}

std::vector<std::pair<ULONG_PTR, std::string>> RecordStrings(DWORD version, const void* record) {
    std::vector<std::pair<ULONG_PTR, std::string>> out;
    if (version == VDRVLOG_VERSION1) {
        AddStrings(&out, *static_cast<const VDRVLOG_RECORD1*>(record));
    } else {
        const auto& r = *static_cast<const VDRVLOG_RECORD2*>(record);
        AddStrings(&out, r);
        if (r.pszEmpty) out.emplace_back(reinterpret_cast<ULONG_PTR>(r.pszEmpty), r.pszEmpty);
    }
    return out;
}

}  // namespace vdrvlog
