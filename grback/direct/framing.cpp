/*
 * Writes the commands that frame a job and its pages. The job escape bypasses the command buffer,
 * while the other commands are appended to it. The job and page headers carry variable data and
 * are reserved together with it as one piece, so a flush cannot split them.
 */
#include "framing.h"

#include <cstring>

namespace {

const BYTE kJobEscape[] = {0x1B, 0x12, 0x21, 0x40, 'V', 'W', 'C', 0x1B, 0x20, 0x04};

// Fixed part of a command followed by its variable data, as one command.
WORD PutWithData(DL_CHANNEL* ch, const BYTE* head, DWORD cbHead, const BYTE* data, DWORD cbData) {
    // An oversized command is refused whole, without marking the channel as failed.
    if (cbHead + cbData > DL_CMDBUFFER) return DLERR_PARAM;
    BYTE* at = ChannelReserve(ch, cbHead + cbData);
    if (at) {
        std::memcpy(at, head, cbHead);
        if (cbData) std::memcpy(at + cbHead, data, cbData);
    }
    return ch->wStatus;
}

}  // namespace

// Sent raw because stuffing would turn its final 04 into 01 44.
WORD CmdJobEscape(DL_CHANNEL* ch) { return ChannelWriteRaw(ch, kJobEscape, sizeof kJobEscape); }

WORD CmdJobHeader(DL_CHANNEL* ch, const DL_JOBHEADER* jh) {
    BYTE h[DL_JOBHEADER_FIXED] = {0xD0};
    PutBE16(h + 1, jh->wModelHi);
    PutBE16(h + 3, jh->wModelLo);
    h[5] = jh->bJob;
    PutBE16(h + 6, jh->wCopies);
    // A name of 32 characters or more fills the field without a NUL.
    std::memcpy(h + 8, jh->szDocName, DL_DOCNAME);
    // The length is sent even when pJobData is NULL, so the two must agree. DirectJobStart keeps
    // the length at 0 when there is no data.
    PutBE16(h + 40, jh->cbJobData);
    return PutWithData(ch, h, sizeof h, jh->pJobData, jh->pJobData ? jh->cbJobData : 0);
}

WORD CmdPageHeader(DL_CHANNEL* ch, const DL_PAGESETUP* ps) {
    // One value serves both the length field and the copy, so missing data or a negative length
    // gives 0 in both. The cast relies on the DL_MAXPAGEDATA check in PageSetup.
    WORD cb = ps->pPageData && ps->cbPageData > 0 ? static_cast<WORD>(ps->cbPageData) : 0;
    BYTE h[DL_PAGEHEADER_FIXED] = {0xD2,       ps->bPaper, ps->bMedia,  ps->bResolution,
                                   ps->bFlags, ps->bColor, ps->bSource, ps->bFinisher};
    PutBE16(h + 8, cb);
    return PutWithData(ch, h, sizeof h, ps->pPageData, cb);
}

WORD CmdCustomSize(DL_CHANNEL* ch, const DL_PAGESETUP* ps) {
    BYTE c[9] = {0xD3};
    PutBE16(c + 1, ps->cxPaper);
    PutBE16(c + 3, ps->cyPaper);
    PutBE16(c + 5, ps->cxPage);
    PutBE16(c + 7, ps->cyPage);
    return ChannelPut(ch, c, sizeof c);
}

WORD CmdBandIndex(DL_CHANNEL* ch, WORD wBand) {
    BYTE c[3] = {0xD5};
    PutBE16(c + 1, wBand);
    return ChannelPut(ch, c, sizeof c);
}

WORD CmdPatternReset(DL_CHANNEL* ch) {
    // The pattern select command 0x67 with id 0 and flag 1.
    static const BYTE c[] = {0x67, 0x00, 0x01};
    return ChannelPut(ch, c, sizeof c);
}

WORD CmdEndPage(DL_CHANNEL* ch) {
    static const BYTE c[] = {0xD4};
    return ChannelPut(ch, c, sizeof c);
}

WORD CmdAbortMark(DL_CHANNEL* ch) {
    static const BYTE c[] = {0xD6};
    return ChannelPut(ch, c, sizeof c);
}
