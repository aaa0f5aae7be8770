/*
 * Checks two sets of Windows calls that leave records behind: WinHelpW, whose calls are logged,
 * and the access list functions, whose lists are kept per path. The access list tests read the raw
 * bytes with Walk() and compare them by Same() with what winplat::AccessList() reports, so the
 * layout in memory and the stored list are checked against each other. A list goes from
 * GetNamedSecurityInfoW through SetEntriesInAclW, which builds a new one, to
 * SetNamedSecurityInfoW, which stores it. Refused input must leave the stored list as it was.
 */
#include <aclapi.h>

#include <cstring>

#include "sheet_fixture.h"

namespace sheettest {
namespace {

using RecordsTest = SheetTest;

TEST_F(RecordsTest, HelpCallsAreRecordedWithTheirTablesAsTheyStoodAtTheCall) {
    winplat::ClearHelpCalls();
    HWND w = Top({0, 0, 50, 50});
    // Pairs of control and help number, ended by a pair of zeros.
    DWORD ids[] = {102, 1010, 103, 1009, 0, 0};
    EXPECT_TRUE(
        WinHelpW(w, u"C:\\help\\a.hlp>(w95for)", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(ids)));
    // Changed after the call to show that the table was copied: the record below must still hold
    // 1010.
    ids[1] = 9999;
    EXPECT_TRUE(WinHelpW(w, u"a.hlp", HELP_CONTEXT, 1002));
    SetLastError(wintest::kSentinel);
    EXPECT_FALSE(WinHelpW(w, u"a.hlp", HELP_CONTEXTMENU, 0)) << "no table";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A help file is required here, while HELP_QUIT below is accepted without one.
    EXPECT_FALSE(WinHelpW(w, nullptr, HELP_CONTEXT, 1));
    EXPECT_TRUE(WinHelpW(w, nullptr, HELP_QUIT, 0));
    std::vector<winplat::HelpCall> calls = winplat::HelpCalls();
    // Of the five calls two were refused, so three remain, in the order made.
    ASSERT_EQ(calls.size(), 3u) << "refused calls are not recorded";
    EXPECT_EQ(calls[0].window, w);
    EXPECT_EQ(calls[0].file, u"C:\\help\\a.hlp>(w95for)");
    EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_WM_HELP));
    EXPECT_EQ(calls[0].ids, (std::vector<std::pair<DWORD, DWORD>>{{102, 1010}, {103, 1009}}));
    EXPECT_EQ(calls[1].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(calls[1].data, 1002u);
    EXPECT_TRUE(calls[1].ids.empty());
    EXPECT_EQ(calls[2].command, static_cast<UINT>(HELP_QUIT));
    winplat::ClearHelpCalls();
    EXPECT_TRUE(winplat::HelpCalls().empty());
    DestroyWindow(w);
}

// The entries of an access list read from its bytes: SID text, mask, type
// and flags.
std::vector<winplat::AccessEntry> Walk(const ACL* acl) {
    std::vector<winplat::AccessEntry> out;
    auto* p = reinterpret_cast<const BYTE*>(acl);
    // The entries follow the 8-byte ACL header.
    size_t at = 8;
    for (WORD i = 0; i < acl->AceCount; ++i) {
        const BYTE* ace = p + at;
        // An entry begins with type, flags and a two-byte size, low byte first; the size leads to
        // the next entry.
        WORD size = static_cast<WORD>(ace[2] | ace[3] << 8);
        DWORD mask;
        // Copied byte by byte, so the read does not depend on how the entry is aligned.
        std::memcpy(&mask, ace + 4, 4);
        const BYTE* sid = ace + 8;
        // A SID starts with its revision, the number of sub-authorities and a six-byte authority
        // with the high byte first. Taking just the last of those bytes is enough for authorities
        // below 256, such as the 1 and 5 met here.
        std::string text = "S-" + std::to_string(sid[0]) + "-" + std::to_string(sid[7]);
        // Sub-authorities are four bytes each from offset 8. S-1-5-32-545 has two, so its SID
        // takes 16 bytes and its entry 24.
        for (int s = 0; s < sid[1]; ++s) {
            DWORD v;
            std::memcpy(&v, sid + 8 + 4 * s, 4);
            text += "-" + std::to_string(v);
        }
        out.push_back({text, mask, ace[0] == ACCESS_ALLOWED_ACE_TYPE, ace[1]});
        at += size;
    }
    // The entries must fill the list exactly, with no gap and no overrun.
    EXPECT_EQ(at, acl->AclSize);
    return out;
}

// Order counts as well as content, because the position of an entry in an access list matters.
bool Same(const std::vector<winplat::AccessEntry>& a, const std::vector<winplat::AccessEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].sid != b[i].sid || a[i].mask != b[i].mask || a[i].allow != b[i].allow ||
            a[i].inheritance != b[i].inheritance)
            return false;
    return true;
}

// The test expects these generic bits back unchanged in the stored mask.
constexpr DWORD kUserRights = GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | DELETE;

TEST_F(RecordsTest, AnEntryForTheUsersGroupJoinsThePathsList) {
    std::u16string folder = u"C:\\_keslc";
    PACL old = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The list returned lies inside the descriptor, so old stays usable until sd is freed and is
    // not freed itself.
    ASSERT_EQ(GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &old, nullptr, &sd),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(old, nullptr);
    std::vector<winplat::AccessEntry> before = Walk(old);
    EXPECT_TRUE(Same(before, winplat::AccessList(folder)));
    EXPECT_EQ(before.size(), 2u);

    EXPLICIT_ACCESS_W ea{};
    WCHAR users[] = u"S-1-5-32-545";
    // The SID text is handed over as a trustee name. The record keeps the pointer, so the array
    // must live until SetEntriesInAclW has run.
    BuildExplicitAccessWithNameW(&ea, users, kUserRights, GRANT_ACCESS,
                                 SUB_CONTAINERS_AND_OBJECTS_INHERIT);
    EXPECT_EQ(ea.Trustee.TrusteeForm, TRUSTEE_IS_NAME);
    EXPECT_EQ(ea.Trustee.ptstrName, users);
    PACL merged = nullptr;
    // Returns a new list that the caller frees with LocalFree; the old list is just read.
    ASSERT_EQ(SetEntriesInAclW(1, &ea, old, &merged), static_cast<DWORD>(ERROR_SUCCESS));
    // The function takes a writable path, which a literal or c_str() would not give, hence the
    // copy with its own terminator.
    std::vector<WCHAR> path(folder.begin(), folder.end());
    path.push_back(0);
    ASSERT_EQ(SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, merged, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    // Asked for in other letter case to show that the path lookup ignores it.
    std::vector<winplat::AccessEntry> after = winplat::AccessList(u"c:\\_KESLC");
    ASSERT_EQ(after.size(), 3u) << "the other entries remain";
    // The earlier entries keep their place and content, and the new one follows them.
    EXPECT_TRUE(Same(std::vector<winplat::AccessEntry>(after.begin(), after.begin() + 2), before));
    EXPECT_EQ(after[2].sid, "S-1-5-32-545");
    EXPECT_EQ(after[2].mask, kUserRights);
    EXPECT_TRUE(after[2].allow);
    EXPECT_EQ(after[2].inheritance, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_TRUE(Same(Walk(merged), after));
    EXPECT_EQ(winplat::AccessList(u"C:\\WINDOWS").size(), 2u) << "lists are kept per path";
    LocalFree(merged);
    LocalFree(sd);
}

TEST_F(RecordsTest, TrusteesByNameOrSidAndTheModesThatChangeAList) {
    PSID sid = nullptr;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                         DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0, &sid));
    EXPLICIT_ACCESS_W ea[3]{};
    WCHAR name[] = u"builtin\\users";
    BuildExplicitAccessWithNameW(&ea[0], name, GENERIC_READ, GRANT_ACCESS, NO_INHERITANCE);
    BuildExplicitAccessWithNameW(&ea[1], nullptr, GENERIC_WRITE, GRANT_ACCESS, NO_INHERITANCE);
    // The builder marks the trustee as a name. For a SID the form has to be changed, and the name
    // pointer then carries the SID.
    ea[1].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    ea[1].Trustee.ptstrName = static_cast<LPWSTR>(sid);
    WCHAR everyone[] = u"Everyone";
    BuildExplicitAccessWithNameW(&ea[2], everyone, DELETE, DENY_ACCESS, NO_INHERITANCE);
    PACL acl = nullptr;
    ASSERT_EQ(SetEntriesInAclW(3, ea, nullptr, &acl), static_cast<DWORD>(ERROR_SUCCESS));
    std::vector<winplat::AccessEntry> got = Walk(acl);
    // Three requests give two entries: the denial for Everyone, S-1-1-0, and one grant with both
    // masks joined.
    ASSERT_EQ(got.size(), 2u) << "two grants to one trustee merge";
    EXPECT_EQ(got[0].sid, "S-1-1-0");
    EXPECT_FALSE(got[0].allow) << "denials come first";
    EXPECT_EQ(got[1].sid, "S-1-5-32-545");
    EXPECT_EQ(got[1].mask, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
    EXPLICIT_ACCESS_W revoke{};
    // Revoking takes the trustee's entry away, whatever mask it had, so only the denial is left.
    BuildExplicitAccessWithNameW(&revoke, name, 0, REVOKE_ACCESS, NO_INHERITANCE);
    PACL less = nullptr;
    ASSERT_EQ(SetEntriesInAclW(1, &revoke, acl, &less), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Walk(less).size(), 1u);
    LocalFree(less);
    LocalFree(acl);
    FreeSid(sid);
}

TEST_F(RecordsTest, BadInputIsRefusedAndChangesNothing) {
    EXPLICIT_ACCESS_W ea{};
    WCHAR unknown[] = u"Nobody at all";
    BuildExplicitAccessWithNameW(&ea, unknown, GENERIC_READ, GRANT_ACCESS, NO_INHERITANCE);
    // Starts as a non-null value so that the check for null proves the failing call cleared it.
    PACL acl = reinterpret_cast<PACL>(1);
    EXPECT_EQ(SetEntriesInAclW(1, &ea, nullptr, &acl), static_cast<DWORD>(ERROR_NONE_MAPPED));
    EXPECT_EQ(acl, nullptr);
    ACL shortAcl{ACL_REVISION, 0, 8, 1, 0};  // claims an entry it has no room for
    // With no entries to add, the old list is still examined and refused.
    EXPECT_EQ(SetEntriesInAclW(0, nullptr, &shortAcl, &acl), static_cast<DWORD>(ERROR_INVALID_ACL));
    WCHAR folder[] = u"C:\\_keslc";
    EXPECT_EQ(SetNamedSecurityInfoW(folder, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &shortAcl, nullptr),
              static_cast<DWORD>(ERROR_INVALID_ACL));
    // Still the two entries the folder started with, so the refused list was not stored.
    EXPECT_EQ(winplat::AccessList(folder).size(), 2u);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = reinterpret_cast<PSECURITY_DESCRIPTOR>(1);
    EXPECT_NE(GetNamedSecurityInfoW(u"C:\\missing", SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &sd),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(sd, nullptr);
    // The list would point into a descriptor, so asking for it without a place for that descriptor
    // is refused.
    EXPECT_EQ(GetNamedSecurityInfoW(folder, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &dacl, nullptr, nullptr),
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace sheettest
