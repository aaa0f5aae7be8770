// The drawing, attribute, store and font commands of the KESL-C stream.
// Each writer appends one command to the channel's command buffer under the
// room rule and returns the channel status. Multi-byte operands are
// big-endian except the two colours of 0x46.
#pragma once

#include "channel.h"
#include "fontcache.h"
#include "pagelist.h"
#include "store.h"

// Text run header: 0x20 or 0x22 for one code, 0x21 or 0x23 with the count;
// the 2-byte codes follow. bType is the node type, 2 or 3.
WORD CmdText(DL_CHANNEL* ch, WORD bType, WORD cCodes, SHORT x, SHORT y);
// Shape headers; their coordinate data follows.
WORD CmdRect(DL_CHANNEL* ch, BYTE bMode);
WORD CmdPoly(DL_CHANNEL* ch, BYTE bMode, BYTE bClosed, WORD wCount);
WORD CmdFigure(DL_CHANNEL* ch, BYTE bMode, BYTE bClosed);
// Span region header; cb bytes of span data follow.
WORD CmdSpans(DL_CHANNEL* ch, WORD cb);
// 0x29: header, the palette list (or none), the data length, the data list.
LONG CmdImage(DL_CHANNEL* ch, const IMAGEATTR* ia, const DL_CHUNK* palette, DWORD cbData,
              const DL_CHUNK* data);

WORD CmdRop(DL_CHANNEL* ch, BYTE bRop);
WORD CmdLineStyle(DL_CHANNEL* ch, WORD wWidth, DWORD dwDashMask);
WORD CmdPenExtra(DL_CHANNEL* ch, BYTE b);
WORD CmdPatternOrigin(DL_CHANNEL* ch, BYTE x, BYTE y);
WORD CmdClipOff(DL_CHANNEL* ch);
WORD CmdBackground(DL_CHANNEL* ch, BYTE bBkMode);
WORD CmdColors(DL_CHANNEL* ch, DWORD crA, DWORD crB);
WORD CmdEndCap(DL_CHANNEL* ch, BYTE bEndCap);
WORD CmdJoin(DL_CHANNEL* ch, BYTE bJoin, DWORD dwMiterLimit);

// 0x60: select font id (flag 0); font id 0 with flag 1 resets the font store.
WORD CmdSelectFont(DL_CHANNEL* ch, WORD wFontId, BYTE bFlag);
WORD CmdFontHeader(DL_CHANNEL* ch, SHORT sAngle, WORD wFontId);
// 0x62 header of a downloaded glyph; its run data follow.
WORD CmdGlyphHeader(DL_CHANNEL* ch, const DLGLYPHREC* g);
WORD CmdDeviceFont(DL_CHANNEL* ch, WORD wFontCode, SHORT sAngle, WORD wHeight, WORD wWidth,
                   WORD wFontId);
WORD CmdDeviceGlyph(DL_CHANNEL* ch, const DLGLYPHREC* g);

// 0x66 with n bytes of compressed pattern; n up to DL_CMDBUFFER - 6.
WORD CmdDefinePattern(DL_CHANNEL* ch, BYTE bId, BYTE bColor, BYTE bEdge, const BYTE* p, WORD n);
WORD CmdSelectPattern(DL_CHANNEL* ch, BYTE bId, BYTE bFlag);
WORD CmdDefineObject(DL_CHANNEL* ch, WORD wId);
WORD CmdClearObjects(DL_CHANNEL* ch);
WORD CmdDrawObject(DL_CHANNEL* ch, WORD wId);

// A big-endian 32-bit value.
WORD CmdRaw32(DL_CHANNEL* ch, DWORD v);

// Every chunk of a list into the command buffer: kinds 2 to 4, or the font
// store (kind 1). -1 when a spilled chunk cannot be read (the rest of the
// list is not written), else the channel status.
LONG ChunkListWrite(DL_CHANNEL* ch, const DL_CHUNK* list);
LONG FontChunkListWrite(DL_CHANNEL* ch, const DL_CHUNK* list);
