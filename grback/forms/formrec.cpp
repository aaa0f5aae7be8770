// The form recorder: creation, job and page events and the form file's
// header and page record. Its drawing entries are the recorders of
// recorder_draw.cpp and recorder_image.cpp.
#include <cstring>

#include "formrec.h"

namespace {

const char kSignature[] = FORMFILE_SIGNATURE;

// ---- Form file name ----

WCHAR Upper(WCHAR c) { return c >= 'a' && c <= 'z' ? static_cast<WCHAR>(c - 'a' + 'A') : c; }

bool IsDrive(WCHAR c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool Forbidden(WCHAR c) {
    return c < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' ||
           c == ':';
}

// Reserved device names, which name a device in every folder and with any
// extension.
bool IsDeviceName(const WCHAR* s, DWORD n) {
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    DWORD base = 0;
    while (base < n && s[base] != '.') base++;
    while (base > 0 && s[base - 1] == ' ') base--;
    auto same = [&](const char* name) {
        DWORD k = 0;
        for (; name[k]; k++)
            if (k >= base || Upper(s[k]) != static_cast<WCHAR>(name[k])) return false;
        return k == base;
    };
    for (const char* name : kNames)
        if (same(name)) return true;
    if (base == 4 && s[3] >= '1' && s[3] <= '9') {
        WCHAR a = Upper(s[0]), b = Upper(s[1]), c = Upper(s[2]);
        if ((a == 'C' && b == 'O' && c == 'M') || (a == 'L' && b == 'P' && c == 'T')) return true;
    }
    return false;
}

// A full path "X:\a\b\c" resolved: separators unified, "." and ".."
// applied, empty components dropped. The drive letter is upper-cased; the
// result has no trailing backslash ("X:" for the root). FALSE for anything
// but a full path, a component of dots beyond "..", or one that ends in a
// dot or a space (the system would cut those off).
bool Resolve(LPCWSTR path, DWORD n, WCHAR out[MAX_PATH], DWORD* pLen) {
    if (n < 3 || !IsDrive(path[0]) || path[1] != ':' || (path[2] != '\\' && path[2] != '/'))
        return false;
    DWORD len = 2;
    out[0] = Upper(path[0]);
    out[1] = ':';
    for (DWORD i = 3; i <= n;) {
        DWORD j = i;
        while (j < n && path[j] != '\\' && path[j] != '/') j++;
        DWORD c = j - i;
        const WCHAR* comp = path + i;
        i = j + 1;
        if (c == 0 || (c == 1 && comp[0] == '.')) continue;
        if (c == 2 && comp[0] == '.' && comp[1] == '.') {
            while (len > 2 && out[len - 1] != '\\') len--;
            if (len > 2) len--;
            continue;
        }
        if (comp[c - 1] == '.' || comp[c - 1] == ' ') return false;
        for (DWORD k = 0; k < c; k++)
            if (Forbidden(comp[k])) return false;
        if (len + 1 + c >= MAX_PATH) return false;
        out[len++] = '\\';
        std::memcpy(out + len, comp, c * sizeof(WCHAR));
        len += c;
    }
    out[len] = 0;
    *pLen = len;
    return true;
}

bool SameText(const WCHAR* a, const WCHAR* b, DWORD n) {
    for (DWORD i = 0; i < n; i++)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// ---- Form header and page record ----

void HeaderInit(FORMFILEHEADER* h) {
    *h = FORMFILEHEADER{};
    std::memcpy(h->fhSignature, kSignature, sizeof kSignature);
    h->fhFormat = FORMFILE_WRITING;
    h->fhLevel = 0x101;
    h->fhJobWord = 2;
    h->fhVersion = 0x01010200;
    h->fhPages = 1;
}

WORD RotationFromAngle(LONG angle) {
    switch (angle) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
    }
}

void SetRotation(DL_FORMREC* f, WORD code) {
    f->wRotation = code;
    SHORT c = static_cast<SHORT>(code);
    DirectControl(f->rc.head.pWriter, DLOP_SETROTATION, &c);
}

LONG TakePage(DL_FORMREC* f, const DL_PAGEINFO* p) {
    if (!p) return DLERR_PARAM;
    if (!f->rc.rec.fRecording) return 0;
    FORMPAGEINFO& pg = f->page;
    pg = FORMPAGEINFO{};
    pg.fpRecords = f->rc.rec.cbWritten;
    pg.fpPaper = p->wPaper;
    pg.fpAngle = p->nAngle;
    pg.fpOrient = p->fwOrient & 0xFu;
    pg.fpXDpi = p->wDpi;
    pg.fpYDpi = p->wDpi;
    pg.fpColor = p->wColor;
    pg.fpBits = p->wBits;
    SetRotation(f, RotationFromAngle(p->nAngle));
    return 0;
}

void FreeContext(DL_FORMREC* f) {
    DL_WRITER* inner = f->rc.head.pWriter;
    RecFileClose(&f->rc.rec);
    FontCacheRelease(inner);
    PoolRelease(f->rc.rec.owner);
    DirectTerminate(inner);
    GlobalFree(f);
}

}  // namespace

BOOL FormFilePath(LPCWSTR name, LPCWSTR workDir, WCHAR out[MAX_PATH]) {
    DWORD n = WideLength(name), nw = WideLength(workDir);
    if (n == 0 || n >= MAX_PATH || nw == 0) return FALSE;
    WCHAR dir[MAX_PATH], full[MAX_PATH];
    DWORD nd = 0, nf = 0;
    if (!Resolve(workDir, nw, dir, &nd)) return FALSE;
    bool bare = true;
    for (DWORD i = 0; i < n; i++)
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') bare = false;
    if (bare) {
        // The work folder and the name, resolved as one full path.
        WCHAR joined[2 * MAX_PATH];
        std::memcpy(joined, dir, nd * sizeof(WCHAR));
        joined[nd] = '\\';
        std::memcpy(joined + nd + 1, name, n * sizeof(WCHAR));
        if (!Resolve(joined, nd + 1 + n, full, &nf)) return FALSE;
    } else if (!Resolve(name, n, full, &nf)) {
        return FALSE;
    }
    // The file's folder must be the work folder itself.
    DWORD slash = nf;
    while (slash > 2 && full[slash - 1] != '\\') slash--;
    if (slash <= 2 || slash - 1 != nd || !SameText(full, dir, nd)) return FALSE;
    if (IsDeviceName(full + slash, nf - slash)) return FALSE;
    std::memcpy(out, full, (nf + 1) * sizeof(WCHAR));
    return TRUE;
}

DL_FORMREC* FormCreate(DL_INITINFO* pInit) {
    LPCWSTR given = pInit->pwszWorkDir;
    DL_WRITER* inner = DirectCreate(pInit);
    if (!inner) return nullptr;
    auto* f = static_cast<DL_FORMREC*>(GlobalAlloc(GPTR, sizeof(DL_FORMREC)));
    if (!f) {
        DirectTerminate(inner);
        pInit->pwszWorkDir = given;
        return nullptr;
    }
    f->rc.head.wKind = DL_KIND_OVERLAY;
    f->rc.head.pWriter = inner;
    DL_RECORDER& r = f->rc.rec;
    r.fRecording = 1;
    r.dwNextClip = 1;
    HeaderInit(&f->header);
    if (FormFilePath(pInit->pwszOverlayFile, inner->szWorkDir, f->szFormFile) &&
        PoolRegister(reinterpret_cast<DL_POOLOWNER>(f), 0, 0)) {
        r.owner = reinterpret_cast<DL_POOLOWNER>(f);
        if (FontCacheSetup(inner) == 0) return f;
    }
    FreeContext(f);
    // The caller's record must not keep the freed writer's folder.
    pInit->pwszWorkDir = given;
    return nullptr;
}

LONG FormTerminate(DL_FORMREC* f) {
    FreeContext(f);
    return 0;
}

LONG FormJobStart(DL_FORMREC* f, const DL_JOBINFO* pJob) {
    if (!pJob) return DLERR_PARAM;
    FORMFILEHEADER& h = f->header;
    if (pJob->pszDocName) {
        std::memset(h.fhJobName, 0, sizeof h.fhJobName);
        for (int i = 0; i < FORMFILE_JOBNAME && pJob->pszDocName[i]; i++)
            h.fhJobName[i] = pJob->pszDocName[i];
    }
    h.fhJobWord |= static_cast<DWORD>(pJob->wJobValue) << 16;
    if (!RecFileCreate(&f->rc.rec, f->szFormFile)) return 1;  // the form file cannot be created
    // A placeholder until the job ends: the format word says "being written".
    return RecFileWrite(&f->rc.rec, &h, sizeof h);
}

LONG FormPageStart(DL_FORMREC* f, const DL_PAGEINFO* pPage) { return TakePage(f, pPage); }

LONG FormControl(DL_FORMREC* f, DWORD dwCode, const void* pData) {
    if (dwCode == DLOP_PAGESETUP) return TakePage(f, static_cast<const DL_PAGEINFO*>(pData));
    if (dwCode != DLOP_SETROTATION || !f->rc.rec.fRecording) return 0;
    if (!pData) return DLERR_PARAM;
    SetRotation(f, RotationFromAngle(*static_cast<const SHORT*>(pData)));
    return 0;
}

LONG FormPageEnd(DL_FORMREC* f) {
    if (f->cPagesEnded == 0 && f->rc.rec.fRecording) f->rc.rec.fRecording = 0;
    if (f->cPagesEnded < 0xFFFF) f->cPagesEnded++;
    return 0;
}

// The page-end record, the page record, the header with its final fields,
// and last, alone, the format word that marks the form finished: only when
// every write before it succeeded.
LONG FormJobEnd(DL_FORMREC* f) {
    DL_RECORDER* r = &f->rc.rec;
    f->rc.rec.fRecording = 0;
    bool open = r->hFile != nullptr;
    if (open) {
        FORMFILEHEADER& h = f->header;
        RecFileWriteRecord(r, DLREC_PAGEEND, nullptr, 0);
        h.fhPageOffset = r->cbWritten;
        h.fhClipCount = r->dwNextClip - 1;
        RecFileWrite(r, &f->page, sizeof f->page);
        if (!r->wStatus && !RecFileSeek(r, 0)) r->wStatus = DLERR_WRITE;
        RecFileWrite(r, &h, sizeof h);
        static const DWORD kFinished = FORMFILE_FINISHED;
        if (!r->wStatus && !RecFileSeek(r, offsetof(FORMFILEHEADER, fhFormat)))
            r->wStatus = DLERR_WRITE;
        if (!RecFileWrite(r, &kFinished, sizeof kFinished)) h.fhFormat = FORMFILE_FINISHED;
        if (!RecFileClose(r) && !r->wStatus) r->wStatus = DLERR_WRITE;
    }
    // The spooler receives a job of one byte.
    WORD sent = SendEndOfJob(f->rc.head.pWriter);
    if (r->wStatus) return r->wStatus;
    return sent;
}

LONG FormAbort(DL_FORMREC* f) {
    FontCacheRelease(f->rc.head.pWriter);
    f->rc.rec.fRecording = 0;
    // The file stays as far as it was written, its header unfinished.
    RecFileClose(&f->rc.rec);
    return DLERR_ABORTED;
}

LONG FormGlyph(DL_FORMREC* f, const DL_GLYPHINFO* pGlyph) { return RecGlyph(&f->rc.rec, pGlyph); }

LONG RecorderGetInfo(DLCONTEXT* ctx, WORD wQuery) {
    switch (wQuery) {
    case DLGI_ROTATION: return ctx->pWriter->wRotation;
    case DLGI_STATUS: return RecorderOf(ctx)->wStatus;
    default: return -1;
    }
}
