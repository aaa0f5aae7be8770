// Test-control interface of the stand-in platform. Used only by tests and
// tools, never by driver code.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "windows.h"

#define WINPLAT_TESTAPI extern "C++" DECLSPEC_EXPORT

namespace winplat {

// The folder that stands for the machine's drives (drive C: is its
// sub-folder "c"). Defaults to $WINPLAT_ROOT; "" sets it back to that. With
// neither, Root() is "", a message on stderr says so, and every call that
// needs a path, the registry or a printer fails. Setting it resets the state
// kept per root (registry, printers, open handles are left alone).
WINPLAT_TESTAPI void SetRoot(const std::string& hostPath);
WINPLAT_TESTAPI std::string Root();
// Host path of a Windows path ("C:\\WINDOWS\\system32"), resolved without
// regard to case; components that do not exist keep the given spelling.
WINPLAT_TESTAPI std::string HostPath(const std::u16string& windowsPath);
// UTF-8 of UTF-16 text, a surrogate pair as one 4-byte sequence, as host
// paths are spelt; for printing Windows strings.
WINPLAT_TESTAPI std::string ToUtf8(const std::u16string& text);
// Creates the standard folders of a fresh root; false without a root.
WINPLAT_TESTAPI bool MakeRootFolders();

// Heap faults: the nth allocation from now fails (1 = the next one), or
// allocations fail once the live bytes would pass a budget. 0 turns off.
WINPLAT_TESTAPI void FailHeapAt(unsigned long nth);
// Whether the fault FailHeapAt set is still to come.
WINPLAT_TESTAPI bool HeapFailPending();
WINPLAT_TESTAPI void SetHeapBudget(size_t liveBytes);
WINPLAT_TESTAPI size_t LiveHeapBlocks();
WINPLAT_TESTAPI size_t LiveHeapBytes();

// File faults for one kind of operation: Open is CreateFileW (and the opens of
// _lopen and CopyFileW), failing with ERROR_ACCESS_DENIED; Read is ReadFile
// and _lread (ERROR_READ_FAULT); Write is WriteFile and _lwrite
// (ERROR_WRITE_FAULT), and each save of an INI file by
// WritePrivateProfileStringW; Seek is SetFilePointer and _llseek (ERROR_SEEK);
// Delete is DeleteFileW (ERROR_ACCESS_DENIED).
enum class FileOp { Open, Read, Write, Seek, Delete };
WINPLAT_TESTAPI void FailFileOpAt(FileOp op, unsigned long nth);
// Writes fail once this many more bytes have been written to files; 0 turns off.
WINPLAT_TESTAPI void SetFileWriteBudget(size_t bytes);
WINPLAT_TESTAPI size_t OpenFileHandles();

// Registry faults by key: every open (RegOpenKeyW, RegOpenKeyExW), create
// (RegCreateKeyW, RegCreateKeyExW) or value read (RegQueryValueExW) of the
// key with this path below HKEY_LOCAL_MACHINE (any case) fails with
// ERROR_ACCESS_DENIED until the faults are cleared. The value "ComputerName"
// of SYSTEM\CurrentControlSet\Control\ComputerName\ComputerName always
// reads as the name GetComputerNameW gives.
enum class RegistryOp { Open, Create, Read };
WINPLAT_TESTAPI void FailRegistryOp(RegistryOp op, const std::u16string& keyPath);
WINPLAT_TESTAPI void ClearRegistryFaults();
// Stores a value below HKEY_LOCAL_MACHINE (the key is created) with exactly
// these bytes: a string without its terminator stays so, as a program that
// left it out stored it. RegSetValueExW always adds the terminator.
WINPLAT_TESTAPI bool SetRawRegistryValue(const std::u16string& keyPath, const std::u16string& name,
                                         DWORD type, const std::vector<BYTE>& data);

// Calls into the stand-ins of the modules outside the driver (the print-log
// library): each records its calls here, in order, for tests to read back.
struct OutsideCall {
    std::string function;            // "VDrvLogFormatRecord" ...
    std::vector<ULONG_PTR> numbers;  // its number arguments, in order
    std::vector<std::string> texts;  // its text arguments, in order
    std::vector<BYTE> record;        // a record it was given, as it stood
    // The texts the record's pointer fields named at the call, by address.
    std::vector<std::pair<ULONG_PTR, std::string>> strings;
    ULONG_PTR result = 0;
};
WINPLAT_TESTAPI void RecordOutsideCall(const OutsideCall& call);
WINPLAT_TESTAPI std::vector<OutsideCall> OutsideCalls();
WINPLAT_TESTAPI void ClearOutsideCalls();

// The bidirectional-communication library's stand-in answers each printer
// from its script. The query answers by item: the size call (no buffer)
// returns sizeResult with *needed = needed (the entries' bytes unless
// given), the data call copies what of the entries fits the buffer and
// returns count (the entries' number unless given); a failing call returns
// -1 with error as the last error. failCall names one function ("BidiOpen",
// "BidiClose", "BidiRequest", "BidiGetDeviceName", "BidiQuery") that fails
// with ERROR_GEN_FAILURE at every call.
struct BidiAnswer {
    std::vector<DWORD> entries;
    long long needed = -1;  // -1: 4 bytes per entry
    int sizeResult = 0;
    long long count = -2;  // -2: the number of entries; -1: the data call fails
    DWORD error = 0;       // last error of a call that returns -1
};
struct BidiScript {
    BOOL openResult = TRUE;
    DWORD openError = 0;
    DWORD openStatus = 1;
    bool nullChannel = false;  // the open hands out no channel
    // The device name; one of 256 or more characters fills the buffer with
    // no terminator.
    std::u16string deviceName;
    BOOL requestResult = TRUE;
    DWORD requestError = 0;
    std::vector<std::pair<DWORD, BidiAnswer>> answers;  // by item
    std::string failCall;
};
// Sets or replaces the printer's script; the stand-in's open of a printer
// without one fails with ERROR_INVALID_PRINTER_NAME.
WINPLAT_TESTAPI void ScriptBidiPrinter(const std::u16string& printer, const BidiScript& script);
// The printer's script into *out; false when it has none.
WINPLAT_TESTAPI bool BidiScriptOf(const std::u16string& printer, BidiScript* out);
WINPLAT_TESTAPI void ClearBidiScripts();

// Live handles of one kind ("file", "printer", "registry key"), or of every
// kind for NULL.
WINPLAT_TESTAPI size_t LiveHandles(const char* kind);

// DbgPrint and OutputDebugString output, as UTF-8 text.
WINPLAT_TESTAPI std::vector<std::string> DebugOutput();
WINPLAT_TESTAPI void ClearDebugOutput();

// Libraries loaded with LoadLibraryW: each one's Windows path and its
// reference count, in the order they were first loaded.
struct LoadedModule {
    std::u16string path;
    int refs;
};
WINPLAT_TESTAPI std::vector<LoadedModule> LoadedModules();

// WritePrinter: the bytes each call wrote, in order (a failed call adds
// nothing, a short one what it wrote); one call can fail or write short.
WINPLAT_TESTAPI std::vector<std::vector<BYTE>> PrinterWrites();
WINPLAT_TESTAPI void ClearPrinterWrites();
// The nth WritePrinter call from now fails (returns FALSE); 0 turns off.
WINPLAT_TESTAPI void FailWritePrinterAt(unsigned long nth);
// The nth WritePrinter call from now writes only 'bytes' bytes and returns TRUE.
WINPLAT_TESTAPI void ShortWritePrinterAt(unsigned long nth, DWORD bytes);

// Processes. CreateProcessW runs nothing: each start takes the next scripted
// end, in order (none scripted: ended at once with exit code 0). A process
// that ends after a delay ends that many milliseconds of the virtual clock
// after its start; a wait moves the clock on to its end, or by its timeout
// when that comes first. A wait without a time limit on a process that never
// ends is recorded in ProcessFailures() and fails (WAIT_FAILED,
// ERROR_POSSIBLE_DEADLOCK) instead of hanging.
struct ProcessEnd {
    enum class Kind { Ended, After, Never };
    Kind kind = Kind::Ended;
    DWORD delay = 0;  // for After
    DWORD exitCode = 0;
};
WINPLAT_TESTAPI void ScriptProcessEnd(const ProcessEnd& end);
struct StartedProcess {
    std::u16string application;  // Windows path of the program
    std::u16string commandLine;
    std::u16string currentDirectory;  // "" for the caller's
    BOOL inheritHandles;
    DWORD creationFlags;
    bool environment;  // an environment block was given
    DWORD startFlags;  // STARTUPINFOW dwFlags
    WORD showWindow;
    DWORD processId;
    DWORD startTick;
    size_t runningAtStart;  // earlier processes that had not ended then
    bool ended;             // by the virtual clock now
    bool processClosed;     // its process handle
    bool threadClosed;      // its thread handle
};
// Every start since the last clear, in order.
WINPLAT_TESTAPI std::vector<StartedProcess> StartedProcesses();
WINPLAT_TESTAPI std::vector<std::string> ProcessFailures();
// Drops the records, unused scripts and failures (open handles stay valid).
WINPLAT_TESTAPI void ClearProcesses();

// System identity.
WINPLAT_TESTAPI void SetVersion(DWORD major, DWORD minor, DWORD build, WORD suiteMask,
                                BYTE productType);
// The service-pack text GetVersionExW gives (szCSDVersion, at most 127
// characters) and wServicePackMajor.
WINPLAT_TESTAPI void SetServicePack(const std::u16string& text, WORD major);
WINPLAT_TESTAPI void SetTerminalServices(bool on);
WINPLAT_TESTAPI void SetLocale(LCID lcid, int country);
// The ANSI code page (GetACP, CP_ACP). 932 and 1252 convert as themselves;
// another code page reports its number and converts as 1252.
WINPLAT_TESTAPI void SetCodePage(UINT acp);
WINPLAT_TESTAPI void SetUserName(const std::u16string& name);
WINPLAT_TESTAPI void SetComputerName(const std::u16string& name);
// Fixes the time GetLocalTime and GetSystemTime give; a wYear of 0 returns
// them to the clock.
WINPLAT_TESTAPI void SetLocalTime(const SYSTEMTIME& t);

// Printers: seed a printer with its driver, and its printer data.
struct PrinterSeed {
    std::u16string name;
    std::u16string driverName;
    std::u16string portName = u"LPT1:";
    // Access rights the current user holds on this printer.
    DWORD grantedAccess = 0x000F000C;  // PRINTER_ALL_ACCESS
    // The server of a connection to a shared printer ("\\\\server"); empty
    // for a local printer.
    std::u16string serverName;
};
// Adds the printer, or updates driver, port and access of an existing one
// (its settings and printer data stay). False for an invalid name.
WINPLAT_TESTAPI bool AddPrinter(const PrinterSeed& seed);
// Registers a driver of the Windows NT x86 environment, version 3. Files are
// names in the driver directory's folder "3".
struct DriverSeed {
    std::u16string name;
    std::u16string driverPath;
    std::u16string dataFile;
    std::u16string configFile;
    std::u16string helpFile;
    std::vector<std::u16string> dependentFiles;
};
WINPLAT_TESTAPI bool AddPrinterDriver(const DriverSeed& seed);
// An upgrade of a driver: its configuration module's DrvUpgradePrinter is
// called at level 1 for each printer of the driver, in name order. The
// number of printers called; -1 when the module cannot be loaded.
WINPLAT_TESTAPI int UpgradePrinterDriver(const std::u16string& driverName);
// A printer's PRINTER_INFO_2 Attributes (PRINTER_ATTRIBUTE_*); false for
// an unknown printer.
WINPLAT_TESTAPI bool SetPrinterAttributes(const std::u16string& printer, DWORD attributes);
WINPLAT_TESTAPI bool SetPrinterValue(const std::u16string& printer, const std::u16string& valueName,
                                     DWORD type, const void* data, DWORD size);
// Host path of the file that receives a printer's job bytes, one job after
// another: C:\spool\<printer name>.prn.
WINPLAT_TESTAPI std::string PrinterOutputPath(const std::u16string& printer);

// Message boxes: each MessageBoxW call is recorded and answered with the next
// scripted answer, in order; an unscripted call returns 0, which no button
// gives, so a test can fail on it. Clearing also drops unused answers.
struct MessageBoxCall {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
};
WINPLAT_TESTAPI void ScriptMessageBoxAnswer(int answer);
WINPLAT_TESTAPI std::vector<MessageBoxCall> MessageBoxCalls();
WINPLAT_TESTAPI void ClearMessageBoxCalls();

// Window system. Time is a virtual clock that only AdvanceClock moves
// (GetTickCount, GetMessageTime, timers). Input is injected at screen points
// or at client points of a window and becomes messages when the queue is
// read; RunUntilIdle reads and dispatches until nothing waits (a pending
// WM_QUIT stays queued) and returns the number of messages dispatched.
WINPLAT_TESTAPI void AdvanceClock(DWORD milliseconds);
enum class MouseButton { Left, Right };
WINPLAT_TESTAPI void InjectMouseMove(POINT screen);
WINPLAT_TESTAPI void InjectMousePress(MouseButton button, POINT screen);
WINPLAT_TESTAPI void InjectMouseRelease(MouseButton button, POINT screen);
// Press and release twice at one point within the double-click time.
WINPLAT_TESTAPI void InjectDoubleClick(MouseButton button, POINT screen);
// The screen point of a client point of a window.
WINPLAT_TESTAPI POINT ScreenPoint(HWND hwnd, int x, int y);
WINPLAT_TESTAPI void InjectKeyDown(UINT vk);
WINPLAT_TESTAPI void InjectKeyUp(UINT vk);
WINPLAT_TESTAPI void InjectKeyPress(UINT vk);
// Each character arrives as one WM_CHAR at the focus window.
WINPLAT_TESTAPI void InjectText(const std::u16string& text);
WINPLAT_TESTAPI size_t RunUntilIdle();
// Called when GetMessageW finds nothing to return; true when it queued
// something, otherwise GetMessageW fails with ERROR_TIMEOUT. Null removes it.
WINPLAT_TESTAPI void SetIdleHook(bool (*hook)(void* context), void* context);

// Messages delivered to the chosen windows' procedures, in order: sent
// (SendMessageW and the system's own) or posted (dispatched from the queue).
struct RecordedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;
};
WINPLAT_TESTAPI void RecordMessages(HWND hwnd);
WINPLAT_TESTAPI void StopRecordingMessages();
WINPLAT_TESTAPI std::vector<RecordedMessage> RecordedMessages();
WINPLAT_TESTAPI void ClearRecordedMessages();

// Records the messages of every window, created later ones included, until
// StopRecordingMessages.
WINPLAT_TESTAPI void RecordAllMessages();

// Icons drawn (DrawIcon, DrawIconEx) while the record is on: the window of
// the DC (null for a memory DC), the resource name the icon was loaded by
// (empty for a numbered one) and where it went. Turning the record on or
// off empties it; ResetWindowSystem turns it off.
struct DrawnIcon {
    HWND window;
    std::u16string name;
    int x;
    int y;
};
WINPLAT_TESTAPI void RecordDrawnIcons(bool on);
WINPLAT_TESTAPI std::vector<DrawnIcon> DrawnIcons();

// Modal scripts. A script serves one modal dialog (or message box): the
// first unused script that names the dialog's template (number or name, and
// instance) or, naming none, its caption. Each time the dialog's loop goes
// idle it runs the next step. A loop that goes idle with no step left (or
// without a script) records a failure and ends as cancelled; so does a step
// that cannot be carried out. A message box takes a script by its caption
// (Call, Advance and End steps), else the next scripted answer.
struct ModalStep {
    enum class Kind {
        Click,          // press and release the left button on control id's centre
        Type,           // focus control id and type text
        SetText,        // WM_SETTEXT text to control id
        Keys,           // press and release each key at the focus
        Choose,         // choose item value of list control id as a user does
        ChooseData,     // the same, the item whose data is value
        MouseMove,      // the pointer to client point pt of control id (0: the dialog)
        MousePress,     // the button down there
        MouseRelease,   // and up
        Advance,        // the virtual clock by value milliseconds
        Call,           // call(dialog window)
        Picture,        // save a picture of the dialog at host path
        End,            // EndDialog with value
        PathThenClick,  // text into a file dialog's name edit (1152), then click control id
    };
    Kind kind;
    int id = 0;
    std::u16string text;
    std::vector<UINT> keys;
    std::string path;
    LONG_PTR value = 0;
    POINT pt{};
    MouseButton button = MouseButton::Left;
    void (*call)(HWND dialog, void* context) = nullptr;
    void* context = nullptr;
};
namespace step {
WINPLAT_TESTAPI ModalStep Click(int id);
WINPLAT_TESTAPI ModalStep Type(int id, const std::u16string& text);
WINPLAT_TESTAPI ModalStep SetText(int id, const std::u16string& text);
WINPLAT_TESTAPI ModalStep Keys(std::vector<UINT> keys);
WINPLAT_TESTAPI ModalStep Choose(int id, int index);
WINPLAT_TESTAPI ModalStep ChooseData(int id, LONG_PTR data);
WINPLAT_TESTAPI ModalStep MouseMove(int id, POINT client);
WINPLAT_TESTAPI ModalStep MousePress(int id, POINT client, MouseButton button = MouseButton::Left);
WINPLAT_TESTAPI ModalStep MouseRelease(int id, POINT client,
                                       MouseButton button = MouseButton::Left);
WINPLAT_TESTAPI ModalStep Advance(DWORD milliseconds);
WINPLAT_TESTAPI ModalStep Call(void (*call)(HWND dialog, void* context), void* context);
WINPLAT_TESTAPI ModalStep Picture(const std::string& hostPath);
WINPLAT_TESTAPI ModalStep End(INT_PTR result);
WINPLAT_TESTAPI ModalStep PathThenClick(const std::u16string& path, int button);
}  // namespace step
struct ModalScript {
    HINSTANCE instance = nullptr;
    WORD templateNumber = 0;
    std::u16string templateName;
    std::u16string caption;  // when neither number nor name is given
    std::vector<ModalStep> steps;
};
WINPLAT_TESTAPI void ScriptModal(const ModalScript& script);
// What went wrong in modal loops, one line each, since the last clear.
WINPLAT_TESTAPI std::vector<std::string> ModalFailures();
// Drops unused scripts and the failures.
WINPLAT_TESTAPI void ClearModalScripts();

struct InputState {
    HWND focus;
    HWND active;
    HWND capture;
    HCURSOR cursor;
    POINT cursorPos;
    bool clipped;
    RECT clip;
};
WINPLAT_TESTAPI InputState ReadInputState();
WINPLAT_TESTAPI void SetSystemColor(int index, COLORREF colour);
WINPLAT_TESTAPI void SetSystemMetric(int index, int value);
// The nth CreateWindowExW call from now fails with ERROR_NOT_ENOUGH_MEMORY
// before any message is sent; 0 turns off.
WINPLAT_TESTAPI void FailWindowCreationAt(unsigned long nth);
WINPLAT_TESTAPI size_t LiveWindows();
// Destroys every window, drops the queue, timers, classes, recordings and
// input state, and restores the system colours and metrics.
WINPLAT_TESTAPI void ResetWindowSystem();

// Help: every WinHelpW call, in order; the table of HELP_WM_HELP and
// HELP_CONTEXTMENU as it stood at the call (pairs of control id and topic,
// without the ending pair).
struct HelpCall {
    HWND window;
    std::u16string file;
    UINT command;
    ULONG_PTR data;
    std::vector<std::pair<DWORD, DWORD>> ids;
};
WINPLAT_TESTAPI std::vector<HelpCall> HelpCalls();
WINPLAT_TESTAPI void ClearHelpCalls();

// Property sheets: page handles not yet released; the pages of a sheet
// window that reported a change (PSM_CHANGED, not taken back by
// PSM_UNCHANGED or an apply), by index.
WINPLAT_TESTAPI size_t LivePropertySheetPages();
WINPLAT_TESTAPI std::vector<int> ChangedSheetPages(HWND sheet);

// The property-sheet host: the information header the last sheet function
// gave (flags, title, icon id); the nth page added through
// CPSFUNC_ADD_PROPSHEETPAGEW from now is refused (1 = the next one; 0
// turns off).
struct SheetHeaderRecord {
    WORD flags = 0;
    std::u16string title;
    ULONG_PTR iconId = 0;
    bool filled = false;
};
WINPLAT_TESTAPI SheetHeaderRecord LastSheetHeader();
WINPLAT_TESTAPI void RefuseSheetPageAt(unsigned long nth);
WINPLAT_TESTAPI void ResetSheetHost();

// Access lists kept per path (GetNamedSecurityInfoW, SetNamedSecurityInfoW):
// the entries of the path's list in order, trustees as SID strings
// ("S-1-5-32-545"). A path never set has the default list: full control
// for S-1-5-32-544 and S-1-5-18, inherited by files and folders.
struct AccessEntry {
    std::string sid;
    DWORD mask;
    bool allow;
    BYTE inheritance;  // the entry's OBJECT_INHERIT_ACE ... flags
};
WINPLAT_TESTAPI std::vector<AccessEntry> AccessList(const std::u16string& windowsPath);

}  // namespace winplat

// Graphics engine.
#include "winddi.h"

namespace winplat {

// The nth engine allocation from now fails (1 = the next one); 0 turns off.
WINPLAT_TESTAPI void FailEngineAllocAt(unsigned long nth);
// The nth call from now of the named engine function ("EngCreateBitmap",
// "EngAssociateSurface", "EngLockSurface", "EngCreateClip",
// "EngEraseSurface", "EngCopyBits", "EngStretchBlt", "EngBitBlt") fails
// with ERROR_NOT_ENOUGH_MEMORY and does nothing; 0 turns off. EngCopyBits
// does not count as a call of EngBitBlt.
WINPLAT_TESTAPI void FailEngineCallAt(const std::string& function, unsigned long nth);
WINPLAT_TESTAPI size_t LiveEngineBlocks();
WINPLAT_TESTAPI size_t LiveSurfaces();
WINPLAT_TESTAPI size_t LivePalettes();
WINPLAT_TESTAPI size_t LiveTranslations();
WINPLAT_TESTAPI size_t LiveClips();
WINPLAT_TESTAPI size_t LiveBrushes();

// A device as the engine knows it, for EngAssociateSurface: the driver's
// device record and its default palette.
WINPLAT_TESTAPI HDEV MakeEngineDevice(DHPDEV dhpdev, HPALETTE palette);
WINPLAT_TESTAPI bool DeleteEngineDevice(HDEV hdev);
// The hooks a live surface was associated with and whether it is marked for
// banding; false for an unknown handle.
WINPLAT_TESTAPI bool SurfaceAssociation(HSURF hsurf, FLONG* hooks, bool* banding);

// Printer DCs: every call the engine makes into a graphics driver, in order,
// with its main arguments ("job=3", "fl=1" ...).
struct DdiCall {
    std::string name;  // "DrvEnablePDEV" ...
    std::string args;
};
WINPLAT_TESTAPI std::vector<DdiCall> DdiCalls();
WINPLAT_TESTAPI void ClearDdiCalls();
// A printer DC on a banding surface: a bitmap of its whole page as the
// bands make it up (the page's drawing calls so far, played by the engine
// alone into a white page of the surface's format), for EngLockSurface and
// WriteBitmapPng; the caller deletes it with EngDeleteSurface. nullptr with
// the last error for any other DC.
WINPLAT_TESTAPI HSURF RenderPrinterPage(HDC hdc);
// Page journals alive (one per printer DC with drawing on a banding
// surface not yet sent).
WINPLAT_TESTAPI size_t LiveJournals();

// The calls that start a print job: the nth call from now of "GetPrinterW",
// "CreateDCW" or "StartDocW" (1 = the next one) fails with the error given
// and does nothing; 0 turns off. Each function counts its own calls, those
// that CreateDCW makes itself included. False for another name.
WINPLAT_TESTAPI bool FailPrintCallAt(const std::string& function, unsigned long nth,
                                     DWORD error = ERROR_NOT_ENOUGH_MEMORY);
// One CreateDCW call: its names (a null one as "", its flag false), the
// settings record it was given (dmSize + dmDriverExtra bytes; empty for
// none) and whether it gave a DC.
struct CreatedPrinterDc {
    std::u16string driver, device, output;
    bool hasDriver = false, hasOutput = false;
    std::vector<BYTE> record;
    bool succeeded = false;
};
// Every CreateDCW call since the last reset, in order.
WINPLAT_TESTAPI std::vector<CreatedPrinterDc> CreatedPrinterDcs();
// Drops these faults and the record of CreateDCW calls.
WINPLAT_TESTAPI void ResetPrintCalls();

// A translation from one palette's values to another's (XO_TABLE for an
// indexed source, XO_TRIVIAL between equal kinds); nullptr on failure.
WINPLAT_TESTAPI XLATEOBJ* MakeTranslation(HPALETTE src, HPALETTE dst);
WINPLAT_TESTAPI void DeleteTranslation(XLATEOBJ* pxlo);

// Clips: DC_TRIVIAL, or the given non-overlapping rectangles (DC_RECT for
// one, DC_COMPLEX for more); nullptr for overlapping rectangles.
WINPLAT_TESTAPI CLIPOBJ* MakeTrivialClip();
WINPLAT_TESTAPI CLIPOBJ* MakeClip(const std::vector<RECTL>& rects);
WINPLAT_TESTAPI void DeleteClip(CLIPOBJ* pco);

// Brushes in destination pixel values: solid, a pattern (row 0 at the top)
// or a hatch (HS_HORIZONTAL ...) with its line and gap colours.
// A solid brush's flColorType is colorType (BR_ ...).
WINPLAT_TESTAPI BRUSHOBJ* MakeSolidBrush(ULONG color, FLONG colorType = 0);
WINPLAT_TESTAPI BRUSHOBJ* MakePatternBrush(LONG cx, LONG cy, const std::vector<ULONG>& pixels);
WINPLAT_TESTAPI BRUSHOBJ* MakeHatchBrush(ULONG iHatch, ULONG lineColor, ULONG gapColor);
// A pattern brush over a bitmap of a format (BMF_1BPP to BMF_32BPP): rows
// top to bottom at the format's DWORD-aligned stride, kept bottom-up unless
// topDown. table gives the device value of each index of an indexed format
// (all 2, 16 or 256); a 1-bpp pattern's is {text colour, background colour}.
// Direct formats hold device values and take no table.
struct BrushPattern {
    ULONG format = BMF_1BPP;
    LONG cx = 8, cy = 8;
    bool topDown = true;
    std::vector<BYTE> rows;
    std::vector<ULONG> table;
};
WINPLAT_TESTAPI BRUSHOBJ* MakeBitmapPatternBrush(const BrushPattern& pattern);
WINPLAT_TESTAPI void DeleteBrush(BRUSHOBJ* pbo);
// The driver's DrvRealizeBrush that BRUSHOBJ_pvGetRbrush calls, with the
// target surface it is given.
WINPLAT_TESTAPI bool SetBrushRealizeHook(BRUSHOBJ* pbo, PFN_DrvRealizeBrush realize,
                                         SURFOBJ* target);
// Brushes holding a realisation from BRUSHOBJ_pvAllocRbrush.
WINPLAT_TESTAPI size_t LiveRealizedBrushes();

// A clip whose last batch of rectangles reports more to come, followed by
// an empty batch that ends the enumeration.
WINPLAT_TESTAPI void SetClipEmptyLastBatch(CLIPOBJ* pco, bool on);

// Paths: figures of POINTFIX; types[i] of each point after the first is 0
// for a line, 1 for a Bezier point (in groups of three). Records hold at
// most recordSize points (0: no limit); a figure opening with Beziers has
// its start point in the first Bezier record (1 + 3k points) when
// startWithBeziers, else in a record of its own. nullptr for a figure that
// breaks these rules.
struct PathFigure {
    std::vector<POINTFIX> points;
    std::vector<BYTE> types;
    bool closed = false;
};
WINPLAT_TESTAPI PATHOBJ* MakePath(const std::vector<PathFigure>& figures, size_t recordSize = 0,
                                  bool startWithBeziers = true, bool ellipse = false);
WINPLAT_TESTAPI size_t LivePaths();
// Records of these lengths in points first, in order, cut anywhere (a
// Bezier record too); a record still ends with its figure or its run of
// one point type.
WINPLAT_TESTAPI void SetPathSplits(PATHOBJ* ppo, const std::vector<size_t>& lengths);
// CLIPOBJ_ppoGetPath of the clip hands out copies of model (records, splits,
// flags and cCurves alike, even a cCurves the test changed) instead of the path of its rectangles;
// the caller keeps model and deletes it after the clip (nullptr: the rectangles again).
WINPLAT_TESTAPI void SetClipPath(CLIPOBJ* pco, PATHOBJ* model);

// Transforms of row vectors: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
WINPLAT_TESTAPI XFORMOBJ* MakeXform(double m11, double m12, double m21, double m22, double dx = 0,
                                    double dy = 0);
WINPLAT_TESTAPI void DeleteXform(XFORMOBJ* pxo);
WINPLAT_TESTAPI size_t LiveXforms();

// The LINEATTRS of a pen (ExtCreatePen's style, width and user style) with
// the DC's miter limit; the style array goes to styles (room for 16) and
// la->pstyle points there. False for PS_NULL and styles the pen cannot have.
WINPLAT_TESTAPI bool LineAttrsOfPen(DWORD style, DWORD width, const std::vector<DWORD>& userStyle,
                                    FLOATL miterLimit, LINEATTRS* la, FLOAT_LONG* styles);

// Fonts. A font over the synthetic glyph source (see its description in the
// engine's fonts) or over a TrueType face: the file at a host path, else
// the face of the family in C:\WINDOWS\Fonts nearest the weight and slant
// asked for, with FO_SIM_BOLD and FO_SIM_ITALIC for what it lacks. The
// transform maps notional space (font units, y down) to device pixels on
// row vectors; noXform makes FONTOBJ_pxoGetXform answer NULL.
struct FontSpec {
    bool trueType = false;
    std::u16string family = u"Synthetic";
    LONG weight = 400;
    bool italic = false;
    std::string file;
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
    ULONG iFace = 1;
    SIZE resolution = {600, 600};
    FLONG flags = 0;  // more FO_ flags: FO_EM_HEIGHT ...
    bool noXform = false;
};
WINPLAT_TESTAPI FONTOBJ* MakeFont(const FontSpec& spec);
// A device font of a driver, answered by its font hooks for face iFace of
// file iFile; nullptr when DrvQueryFont or DrvQueryFontTree gives nothing.
struct DeviceFontSpec {
    PFN_DrvQueryFont queryFont = nullptr;
    PFN_DrvQueryFontTree queryTree = nullptr;
    PFN_DrvQueryFontData queryData = nullptr;
    DHPDEV dhpdev = nullptr;
    ULONG_PTR iFile = 0;
    ULONG iFace = 1;
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
    SIZE resolution = {600, 600};
};
WINPLAT_TESTAPI FONTOBJ* MakeDeviceFont(const DeviceFontSpec& spec);
WINPLAT_TESTAPI void DeleteFont(FONTOBJ* pfo);
WINPLAT_TESTAPI size_t LiveFonts();
// The byte an earlier glyph result of FONTOBJ_cGetGlyphs is filled with
// once the next call is made.
constexpr BYTE kGlyphPoison = 0xA5;
// FONTOBJ_cGetGlyphs calls so far in the process, and the nth call from now
// made to fail with ERROR_NOT_ENOUGH_MEMORY (1 = the next one; 0 turns off).
WINPLAT_TESTAPI unsigned long GlyphFetches();
WINPLAT_TESTAPI void FailGlyphFetchAt(unsigned long nth);

// Strings of a font (NULL: glyph handles are the characters): glyph origins
// as given, or from the font's advances (or ulCharInc) from origin, which
// adds SO_FLAG_DEFAULT_PLACEMENT; pgp and pwszOrg set or left NULL;
// STROBJ_bEnum batches of batch glyphs (0: all). rclBkGround bounds the
// glyphs' ink.
struct StringSpec {
    std::u16string text;
    std::vector<POINTL> positions;
    POINTL origin = {0, 0};
    bool withPgp = true;
    bool withText = true;
    ULONG batch = 0;
    FLONG flAccel = 0;
    ULONG ulCharInc = 0;
};
WINPLAT_TESTAPI STROBJ* MakeString(FONTOBJ* pfo, const StringSpec& spec);
WINPLAT_TESTAPI void DeleteString(STROBJ* pstro);
WINPLAT_TESTAPI size_t LiveStrings();

// Paths made by CLIPOBJ_ppoGetPath and not yet deleted.
WINPLAT_TESTAPI size_t LiveClipPaths();

// Writes a bitmap surface as an 8-bit RGB PNG file at a host path. Colours
// come from palette, else from the surface's device palette, else 24 and
// 32 bits read as 0x00RRGGBB, 16 bits as 5-5-5 and indexes as grey levels.
WINPLAT_TESTAPI bool WriteBitmapPng(SURFOBJ* pso, HPALETTE palette, const std::string& hostPath);

}  // namespace winplat

// Colour management.
#include "icm.h"

namespace winplat {

WINPLAT_TESTAPI size_t LiveColorProfiles();
WINPLAT_TESTAPI size_t LiveColorTransforms();
// The live transforms, in the order they were made.
struct ColorTransformRecord {
    HTRANSFORM handle;
    LONG csType;  // of the logical colour space
    LONG intent;  // its lcsIntent, as given
    DWORD flags;
    bool proofing;  // made with a target profile
};
WINPLAT_TESTAPI std::vector<ColorTransformRecord> ColorTransforms();
// Every TranslateBitmapBits call since the last reset, in order.
struct ColorTranslation {
    HTRANSFORM transform;
    BMFORMAT input, output;
    DWORD width, height, inputStride, outputStride;
    bool succeeded;
};
WINPLAT_TESTAPI std::vector<ColorTranslation> ColorTranslations();
// The nth call from now of the named colour-management function
// ("OpenColorProfileW" ..., and the calls that find a printer's profile,
// "EnumICMProfilesW" and "DocumentPropertiesW") fails with
// ERROR_NOT_ENOUGH_MEMORY and does nothing; 0 turns off.
WINPLAT_TESTAPI void FailColorCallAt(const std::string& function, unsigned long nth);
// Drops the colour faults and the record of translations.
WINPLAT_TESTAPI void ResetColorControl();

// A printer's associated colour profiles: names in the colour directory or
// full paths, kept in the printer's registry key in this order. False for an
// unknown printer or a registry failure.
WINPLAT_TESTAPI bool SetPrinterColorProfiles(const std::u16string& printer,
                                             const std::vector<std::u16string>& profiles);
// Their full paths, in association order; empty when none or no printer.
WINPLAT_TESTAPI std::vector<std::u16string> PrinterColorProfiles(const std::u16string& printer);

// GetProcAddress of the named function in the module with this file name
// ("mscms.dll", any case, wherever it lies) fails with ERROR_PROC_NOT_FOUND
// until ShowAllExports.
WINPLAT_TESTAPI void HideExport(const std::u16string& moduleFile, const std::string& function);
WINPLAT_TESTAPI void ShowAllExports();

}  // namespace winplat

// Screen drawing.
namespace winplat {

// The nth creation of a DC, bitmap, pen, brush, font, palette or region
// from now fails with ERROR_NOT_ENOUGH_MEMORY (1 = the next one); 0 turns off.
WINPLAT_TESTAPI void FailGdiCreationAt(unsigned long nth);
// Live DCs (OBJ_DC, memory DCs included) or drawing objects of one type
// (OBJ_PEN ...) that applications made; every kind for 0. Stock objects
// and system colour brushes are not counted.
WINPLAT_TESTAPI size_t LiveGdiObjects(DWORD type);

// A window's pixels after its pending paints are done: its client area, or
// with frame its whole window rectangle, the top-level window's frame and
// caption drawn plainly (border in COLOR_WINDOWFRAME and COLOR_BTNFACE,
// caption bar in COLOR_ACTIVECAPTION with the window text in
// COLOR_CAPTIONTEXT). Rows top to bottom, COLORREF values.
struct WindowPicture {
    LONG cx = 0;
    LONG cy = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(LONG x, LONG y) const { return pixels[static_cast<size_t>(y) * cx + x]; }
};
WINPLAT_TESTAPI bool TakeWindowPicture(HWND hwnd, bool frame, WindowPicture* out);
// The picture as an 8-bit RGB PNG file at a host path.
WINPLAT_TESTAPI bool WriteWindowPng(HWND hwnd, bool frame, const std::string& hostPath);

}  // namespace winplat

// The faces EnumFontsW lists.
namespace winplat {

struct CatalogueFont {
    std::u16string face;  // cut to 31 characters
    bool trueType;        // else a raster face
};
// These faces, in this order, in place of the built-in catalogue (an empty
// list lists none) until ResetFontCatalogue brings the built-in one back.
WINPLAT_TESTAPI void SetFontCatalogue(const std::vector<CatalogueFont>& faces);
WINPLAT_TESTAPI void ResetFontCatalogue();

}  // namespace winplat
