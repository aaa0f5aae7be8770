/*
 * Keeps each hive as an in-memory tree that mirrors one text file, and answers registry reads and
 * changes from it. Reads go through Read and changes through Change; both take the store's mutex
 * and call Sync, which reloads the tree when the root or the file's stamp differs. Change also
 * holds a lock file from before Sync until after Save, so that it edits the latest contents and no
 * other process's change is lost. Node pointers are valid only inside those callbacks. The test
 * faults are a separate list with a mutex of its own.
 */
#include "advapi32/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>

#include "kernel32/paths.h"
#include "winplat_test.h"

namespace winplat::registry {
namespace {

// File layout, one record a line, UTF-8:
//   winplat registry 1
//   K <hive>\<key>\<key>...         a key; its values follow
//   V <type> <data as hex, or -> <value name>
// Names escape control characters and '%' as %XX.
const char kHeader[] = "winplat registry 1";
// Keys nest at most this deep below a hive; a deeper file is damaged.
const size_t kMaxKeyDepth = 512;
// Indexed by the numeric value of Hive, as is Store::hives, so the order must match the enum.
const char* const kHiveNames[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"};

// Gives the case-insensitive form used as map key and in comparisons. It covers ASCII and the
// Latin-1 letters, whose capitals lie 0x20 lower: 0xE9 becomes 0xC9. 0xF7 is the division sign,
// not a letter, and stays; other characters compare exactly.
std::u16string Fold(const std::u16string& name) {
    std::u16string out(name);
    for (auto& c : out) {
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 0x20;
    }
    return out;
}

// The computer name's key: its "ComputerName" value is always the name
// GetComputerNameW gives, whatever the file holds.
const char16_t* const kComputerNameKey[] = {u"SYSTEM", u"CurrentControlSet", u"Control",
                                            u"ComputerName", u"ComputerName"};
const char16_t kComputerNameValue[] = u"ComputerName";

bool IsComputerNameKey(Hive hive, const KeyPath& path) {
    if (hive != Hive::LocalMachine || path.size() != std::size(kComputerNameKey)) return false;
    for (size_t i = 0; i < path.size(); i++)
        if (Fold(path[i]) != Fold(kComputerNameKey[i])) return false;
    return true;
}

Value ComputerNameValue() {
    DWORD n = 0;
    // The first call only fetches the needed size, NUL included; the second sets n to the length
    // without it, which the resize then applies. A failure gives an empty name.
    GetComputerNameW(nullptr, &n);
    std::u16string name(n, u'\0');
    if (n == 0 || !GetComputerNameW(name.data(), &n)) n = 0;
    name.resize(n);
    return StringValue(kComputerNameValue, name);
}

// The maps are keyed by folded name for lookup, while name and Value::name keep the spelling to
// show and save.
struct Node {
    std::u16string name;
    std::map<std::u16string, std::unique_ptr<Node>> keys;  // by folded name
    std::map<std::u16string, Value> values;                // by folded name
};

// Identifies one state of the file. Save renames a new file into place, so the inode can reveal a
// replacement that has the same size and time.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime = {};
    bool operator==(const Stamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// All fields are guarded by lock. loaded means that the tree and bad reflect the file described by
// stamp; clearing it forces a reload at the next Sync.
struct Store {
    std::mutex lock;
    std::string root;
    bool loaded = false;
    bool bad = false;
    Stamp stamp;
    Node hives[2];
};

Store& TheStore() {
    static Store* store = new Store;  // lives past static destruction
    return *store;
}

std::string FilePath(const std::string& root) { return root + "/registry.txt"; }

Stamp StampOf(const std::string& path) {
    Stamp s;
    struct stat st;
    // A file that cannot be examined gives the default stamp, with exists false, which Sync treats
    // as an empty registry.
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

// Keeps a name on one line of the file: a newline becomes %0A, and '%' itself becomes %25 so that
// Unescape can reverse it. The byte is made unsigned first, or UTF-8 bytes from 0x80 up could be
// negative and pass for control characters.
std::string Escape(const std::u16string& name) {
    std::string out;
    for (char ch : Utf16ToUtf8(name)) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F || b == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", b);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unescape(const std::string& text, std::u16string* out) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both digits must be present: in "%4", i + 2 equals the size and the text is rejected.
        if (i + 2 >= text.size()) return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    *out = Utf8ToUtf16(bytes);
    return true;
}

// Empty data is written as "-", so the field is still visible between its two spaces.
std::string Hex(const std::vector<BYTE>& data) {
    if (data.empty()) return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (BYTE b : data) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool Unhex(const std::string& text, std::vector<BYTE>* out) {
    out->clear();
    if (text == "-") return true;
    if (text.size() % 2) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return true;
}

// Each key, its values, then its sub-keys in name order, walked with a
// stack of its own so that the depth of the tree costs no call stack.
void WriteTree(std::ostringstream& out, const Node& hive, const std::string& hiveName) {
    struct Frame {
        const Node* node;
        std::map<std::u16string, std::unique_ptr<Node>>::const_iterator next;
        size_t pathLength;  // of the path without this key's name
    };
    // One shared buffer holds the path of the key being visited. Entering a child appends its
    // name; leaving it cuts the buffer back to the length saved in its frame, so siblings start
    // from the same parent path.
    std::string path = hiveName;
    std::vector<Frame> stack;
    auto enter = [&](const Node& node, size_t before) {
        out << "K " << path << '\n';
        for (const auto& [folded, v] : node.values)
            out << "V " << v.type << ' ' << Hex(v.data) << ' ' << Escape(v.name) << '\n';
        stack.push_back({&node, node.keys.begin(), before});
    };
    enter(hive, path.size());
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.node->keys.end()) {
            path.resize(top.pathLength);
            stack.pop_back();
            continue;
        }
        // The iterator moves on before enter runs, because enter pushes onto the stack and may
        // move its frames, after which top is no longer valid. The child itself belongs to the
        // tree and does not move.
        const Node& child = *(top.next++)->second;
        size_t before = path.size();
        path += "\\" + Escape(child.name);
        enter(child, before);
    }
}

// Frees a tree leaf by leaf: the sub-keys move to a list before their key
// goes, so no destructor recurses.
void Release(Node* node) {
    std::vector<std::unique_ptr<Node>> pending;
    auto take = [&](Node* n) {
        for (auto& [folded, child] : n->keys) pending.push_back(std::move(child));
        n->keys.clear();
    };
    take(node);
    while (!pending.empty()) {
        std::unique_ptr<Node> last = std::move(pending.back());
        pending.pop_back();
        // Once its sub-keys have moved to the list, last has none left and is destroyed alone at
        // the end of this pass.
        take(last.get());
    }
    node->values.clear();
}

// Finds a direct sub-key regardless of case. With create set it never returns nullptr, and a new
// key takes the spelling given; an existing one keeps its own.
Node* Child(Node* node, const std::u16string& name, bool create) {
    auto it = node->keys.find(Fold(name));
    if (it != node->keys.end()) return it->second.get();
    if (!create) return nullptr;
    auto child = std::make_unique<Node>();
    child->name = name;
    Node* raw = child.get();
    node->keys.emplace(Fold(name), std::move(child));
    return raw;
}

// Parses one "K" line's path into the tree, creating the keys.
Node* ParseKeyLine(Store& s, const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the end so that the last component, which no backslash follows, is stored
    // too. "HKEY_CURRENT_USER\Software\App" gives three parts and a depth of two.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\\') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    Node* node = nullptr;
    if (parts.size() - 1 > kMaxKeyDepth) return nullptr;
    for (int h = 0; h < 2; ++h) {
        if (parts[0] == kHiveNames[h]) node = &s.hives[h];
    }
    // An unknown hive leaves node null and skips the loop. A bad name may leave some keys already
    // created, which is harmless because Sync clears the tree when Load fails.
    for (size_t i = 1; node && i < parts.size(); ++i) {
        std::u16string name;
        if (parts[i].empty() || !Unescape(parts[i], &name)) return nullptr;
        node = Child(node, name, true);
    }
    return node;
}

// Splits at the first two spaces only, so a value name may contain spaces. In "1 4100 Name" they
// are at 1 and 6, giving type 1, two data bytes and the name; an unnamed value ends right after
// the second space. A value before any key line has a null key and fails.
bool ParseValueLine(Node* key, const std::string& text) {
    size_t sp1 = text.find(' ');
    size_t sp2 = sp1 == std::string::npos ? sp1 : text.find(' ', sp1 + 1);
    if (!key || sp2 == std::string::npos) return false;
    Value v;
    char* end = nullptr;
    std::string type = text.substr(0, sp1);
    v.type = static_cast<DWORD>(std::strtoul(type.c_str(), &end, 10));
    if (type.empty() || *end) return false;
    if (!Unhex(text.substr(sp1 + 1, sp2 - sp1 - 1), &v.data)) return false;
    if (!Unescape(text.substr(sp2 + 1), &v.name)) return false;
    // Keyed by folded name, so of two lines that differ only in case the later one wins.
    key->values[Fold(v.name)] = std::move(v);
    return true;
}

bool Load(Store& s, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    // The header must match exactly; even a carriage return at the end of the line makes the file
    // count as damaged.
    if (!std::getline(in, line) || line != kHeader) return false;
    Node* key = nullptr;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.size() < 2 || line[1] != ' ') return false;
        if (line[0] == 'K') {
            if (!(key = ParseKeyLine(s, line.substr(2)))) return false;
        } else if (line[0] != 'V' || !ParseValueLine(key, line.substr(2))) {
            return false;
        }
    }
    // The loop also ends on a read error, which must not pass for the end of the file, or a
    // truncated tree could later be saved over it.
    return !in.bad();
}

void Clear(Store& s) {
    for (auto& hive : s.hives) Release(&hive);
}

// Brings the tree up to date with the root's file.
void Sync(Store& s) {
    std::string root = Root();
    if (root != s.root) {
        s.root = root;
        s.loaded = false;
    }
    // The stamp is taken before the file is read. If the file is replaced in between, the stored
    // stamp is the older one, and the next call sees a difference and reloads.
    Stamp now = StampOf(FilePath(root));
    if (s.loaded && now == s.stamp) return;
    Clear(s);
    // A missing file is an empty registry, not an error. A damaged one leaves an empty tree with
    // bad set, and that answer is kept without parsing again until the stamp changes.
    s.bad = now.exists && !Load(s, FilePath(root));
    if (s.bad) Clear(s);
    s.stamp = now;
    s.loaded = true;
}

// Replaces the file as a whole, so that readers never see half of it.
bool Save(Store& s) {
    std::ostringstream text;
    text << kHeader << '\n';
    for (int h = 0; h < 2; ++h) WriteTree(text, s.hives[h], kHiveNames[h]);
    std::string path = FilePath(s.root);
    // The temporary file is in the same directory, as rename needs one file system to replace the
    // target in a single step. The process id keeps it apart from other processes' files.
    std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text.str();
        // Closed before the test, so that an error in writing out the last buffered data is
        // noticed before the old file is replaced.
        out.close();
        if (!out) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    // Records our own write, so that the next Sync does not reload what the tree already holds.
    s.stamp = StampOf(path);
    return true;
}

// Serialises changes between processes of one root.
class FileLock {
public:
    explicit FileLock(const std::string& root) {
        std::error_code ec;
        // The root may not exist yet. An error here is ignored because the open below then fails
        // and held() reports it.
        std::filesystem::create_directories(root, ec);
        // A separate file is locked because Save replaces registry.txt by rename, and a lock on
        // the old file would not hold back a process that opens the new one.
        fd_ = ::open((root + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock() {
        // Closing the descriptor gives up the lock.
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

Node* Walk(Store& s, Hive hive, const KeyPath& path) {
    Node* node = &s.hives[static_cast<int>(hive)];
    for (const auto& name : path) {
        if (!(node = Child(node, name, false))) return nullptr;
    }
    return node;
}

// Runs f on an up-to-date tree under the mutex. The lock file is not needed: a reader opens either
// the old file or the complete new one.
template <class F>
LSTATUS Read(F f) {
    try {
        Store& s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        if (Root().empty()) return ERROR_PATH_NOT_FOUND;
        Sync(s);
        if (s.bad) return ERROR_BADDB;
        return f(s);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// f changes the tree only when it returns ERROR_SUCCESS; *changed tells
// whether the file must be rewritten.
template <class F>
LSTATUS Change(F f) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    try {
        std::string root = Root();
        if (root.empty()) return ERROR_PATH_NOT_FOUND;
        // Taken before Sync; otherwise another process could save between our reload and our Save,
        // and its change would be overwritten.
        FileLock fileLock(root);
        if (!fileLock.held()) return ERROR_CANTWRITE;
        Sync(s);
        if (s.bad) return ERROR_BADDB;
        bool changed = false;
        LSTATUS st = f(s, &changed);
        // Without a change the file is left alone, so creating a key that already exists costs no
        // rewrite.
        if (st != ERROR_SUCCESS || !changed) return st;
        if (Save(s)) return ERROR_SUCCESS;
        s.loaded = false;  // drop the change: re-read the file next time
        return ERROR_CANTWRITE;
    } catch (const std::bad_alloc&) {
        // The exception may have come halfway through an edit, so the tree is no longer trusted
        // and is read again from the file.
        s.loaded = false;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

bool IsString(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// String values always end in a NUL character, so that their sizes include it.
std::vector<BYTE> Normalised(const Value& v) {
    std::vector<BYTE> data = v.data;
    if (!IsString(v.type)) return data;
    // Odd data first gets a zero byte to complete its last character. The single byte 0x41 becomes
    // 41 00, which is not a NUL character, so two more zeros follow and the size is 4; empty data
    // becomes 2 bytes.
    if (data.size() % 2) data.push_back(0);
    size_t n = data.size();
    if (n < 2 || data[n - 1] != 0 || data[n - 2] != 0) data.insert(data.end(), {0, 0});
    return data;
}

}  // namespace

void AppendPath(KeyPath* path, LPCWSTR subKey) {
    std::u16string part;
    for (LPCWSTR p = subKey; p && *p; ++p) {
        if (*p == u'\\') {
            if (!part.empty()) path->push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    // The last component has no backslash after it and is added here. "\A\\B\" yields just A and
    // B.
    if (!part.empty()) path->push_back(part);
}

KeyPath ParsePath(const std::u16string& subKey) {
    KeyPath path;
    AppendPath(&path, subKey.c_str());
    return path;
}

LSTATUS KeyExists(Hive hive, const KeyPath& path) {
    return Read([&](Store& s) -> LSTATUS {
        // The computer name's key exists even when the file does not contain it.
        return Walk(s, hive, path) || IsComputerNameKey(hive, path) ? ERROR_SUCCESS
                                                                    : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS CreateKey(Hive hive, const KeyPath& path, bool* created) {
    *created = false;
    if (path.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
    return Change([&](Store& s, bool* changed) -> LSTATUS {
        Node* node = &s.hives[static_cast<int>(hive)];
        for (const auto& name : path) {
            // Looked up without creating first, to learn whether anything is new. One missing
            // component is enough to set created, even if only an ancestor was missing.
            Node* next = Child(node, name, false);
            if (!next) {
                next = Child(node, name, true);
                *created = *changed = true;
            }
            node = next;
        }
        return ERROR_SUCCESS;
    });
}

LSTATUS DeleteKey(Hive hive, const KeyPath& path) {
    // An empty path means the hive itself, which has no parent to remove it from.
    if (path.empty()) return ERROR_ACCESS_DENIED;
    return Change([&](Store& s, bool* changed) -> LSTATUS {
        KeyPath parentPath(path.begin(), path.end() - 1);
        Node* parent = Walk(s, hive, parentPath);
        Node* node = parent ? Child(parent, path.back(), false) : nullptr;
        if (!node) return ERROR_FILE_NOT_FOUND;
        if (!node->keys.empty()) return ERROR_ACCESS_DENIED;
        parent->keys.erase(Fold(path.back()));
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS QueryValue(Hive hive, const KeyPath& path, const std::u16string& name, Value* out) {
    return Read([&](Store& s) -> LSTATUS {
        // Answered before the tree is searched, so the live name hides a stored value and needs no
        // key in the file.
        if (IsComputerNameKey(hive, path) && Fold(name) == Fold(kComputerNameValue)) {
            *out = ComputerNameValue();
            return ERROR_SUCCESS;
        }
        Node* node = Walk(s, hive, path);
        if (!node) return ERROR_FILE_NOT_FOUND;
        auto it = node->values.find(Fold(name));
        if (it == node->values.end()) return ERROR_FILE_NOT_FOUND;
        *out = it->second;
        return ERROR_SUCCESS;
    });
}

LSTATUS SubKeys(Hive hive, const KeyPath& path, std::vector<std::u16string>* out) {
    return Read([&](Store& s) -> LSTATUS {
        Node* node = Walk(s, hive, path);
        if (!node) return ERROR_FILE_NOT_FOUND;
        out->clear();
        for (const auto& [folded, child] : node->keys) out->push_back(child->name);
        return ERROR_SUCCESS;
    });
}

LSTATUS QueryValues(Hive hive, const KeyPath& path, std::vector<Value>* out) {
    return Read([&](Store& s) -> LSTATUS {
        Node* node = Walk(s, hive, path);
        bool live = IsComputerNameKey(hive, path);
        if (!node && !live) return ERROR_FILE_NOT_FOUND;
        out->clear();
        if (node) {
            // The stored computer name is left out and the live one is added below, so the name
            // appears once.
            for (const auto& [folded, v] : node->values)
                if (!live || folded != Fold(kComputerNameValue)) out->push_back(v);
        }
        if (live) out->push_back(ComputerNameValue());
        return ERROR_SUCCESS;
    });
}

LSTATUS SetValues(Hive hive, const KeyPath& path, const std::vector<Value>& values, bool asGiven) {
    if (path.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
    return Change([&](Store& s, bool* changed) -> LSTATUS {
        // The new data is prepared before the tree is touched. The key and any missing ancestors
        // are then created even when values is empty.
        std::vector<Value> stored;
        for (const auto& v : values)
            stored.push_back({v.name, v.type, asGiven ? v.data : Normalised(v)});
        Node* node = &s.hives[static_cast<int>(hive)];
        for (const auto& name : path) node = Child(node, name, true);
        for (auto& v : stored) {
            auto it = node->values.find(Fold(v.name));
            // Setting "PATH" over a stored "Path" replaces type and data but keeps the name
            // "Path". If the list repeats a name, the last entry wins.
            if (it != node->values.end()) v.name = it->second.name;  // keep the first spelling
            node->values[Fold(v.name)] = std::move(v);
        }
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS DeleteValue(Hive hive, const KeyPath& path, const std::u16string& name) {
    return Change([&](Store& s, bool* changed) -> LSTATUS {
        Node* node = Walk(s, hive, path);
        if (!node || !node->values.erase(Fold(name))) return ERROR_FILE_NOT_FOUND;
        *changed = true;
        return ERROR_SUCCESS;
    });
}

namespace {

struct Fault {
    int op;
    Hive hive;
    KeyPath path;  // folded
};

struct Faults {
    std::mutex lock;
    std::vector<Fault> list;
};

Faults& TheFaults() {
    static Faults* faults = new Faults;
    return *faults;
}

// Folded once when a fault is added and once per query, so that paths match regardless of case.
KeyPath Folded(const KeyPath& path) {
    KeyPath out;
    for (const auto& name : path) out.push_back(Fold(name));
    return out;
}

}  // namespace

void FaultAdd(int op, Hive hive, const KeyPath& path) {
    Faults& f = TheFaults();
    std::lock_guard<std::mutex> guard(f.lock);
    f.list.push_back({op, hive, Folded(path)});
}

void FaultsClear() {
    Faults& f = TheFaults();
    std::lock_guard<std::mutex> guard(f.lock);
    f.list.clear();
}

// Matches the exact key only: a fault on a key does not affect its sub-keys. The empty list is
// tested first to spare normal calls the folding.
bool Faulted(int op, Hive hive, const KeyPath& path) {
    Faults& f = TheFaults();
    std::lock_guard<std::mutex> guard(f.lock);
    if (f.list.empty()) return false;
    KeyPath folded = Folded(path);
    for (const Fault& fault : f.list)
        if (fault.op == op && fault.hive == hive && fault.path == folded) return true;
    return false;
}

Value StringValue(const std::u16string& name, const std::u16string& text) {
    Value v{name, REG_SZ, {}};
    const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
    // Copies the terminator that c_str() guarantees, so "abc" takes (3 + 1) * 2 = 8 bytes.
    v.data.assign(p, p + (text.size() + 1) * sizeof(char16_t));
    return v;
}

Value DwordValue(const std::u16string& name, DWORD x) {
    Value v{name, REG_DWORD, std::vector<BYTE>(4)};
    // Lowest byte first, whatever the host's order: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) v.data[i] = static_cast<BYTE>(x >> (8 * i));
    return v;
}

// The result points into values, so it is valid only while that vector lives and is not changed.
const Value* Find(const std::vector<Value>& values, const std::u16string& name) {
    for (const auto& v : values) {
        if (Fold(v.name) == Fold(name)) return &v;
    }
    return nullptr;
}

std::u16string StringOf(const std::vector<Value>& values, const std::u16string& name) {
    const Value* v = Find(values, name);
    std::u16string text;
    if (!v || !IsString(v->type)) return text;
    // Joins two bytes per character, low byte first, and ignores a single byte left at the end.
    // For REG_MULTI_SZ the stop at NUL means only the first string is returned.
    for (size_t i = 0; i + 1 < v->data.size(); i += 2) {
        char16_t c = static_cast<char16_t>(v->data[i] | (v->data[i + 1] << 8));
        if (!c) break;
        text += c;
    }
    return text;
}

DWORD DwordOf(const std::vector<Value>& values, const std::u16string& name, DWORD fallback) {
    const Value* v = Find(values, name);
    if (!v || v->type != REG_DWORD || v->data.size() != 4) return fallback;
    // The top byte is widened to DWORD before the shift, since a value from 0x80 up moved by 24
    // bits would not fit in an int.
    return v->data[0] | (v->data[1] << 8) | (v->data[2] << 16) |
           (static_cast<DWORD>(v->data[3]) << 24);
}

}  // namespace winplat::registry
