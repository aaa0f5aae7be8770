// The case routines of the validator, one per control or page check, in
// files by page group; dispatch.cpp maps ids and groups to them.
#pragma once

#include "sharedrules.h"

// Basic page, paper and user-size dialogs, About dialog (basic.cpp).
int PaperListCase(const VALIDATECALL& call);
int OrientationCase(const VALIDATECALL& call);
int SourceListCase(const VALIDATECALL& call);
int MediaListCase(const VALIDATECALL& call);
int PaperButtonCase(const VALIDATECALL& call);
int BypassButtonCase(const VALIDATECALL& call);
int AboutCase(const VALIDATECALL& call);
int UserSizeCase(const VALIDATECALL& call);
int LeaveBasicPage(const VALIDATECALL& call);

// Option pages (options.cpp).
int DuplexUnitCase(const VALIDATECALL& call);
int OptionAddCase(const VALIDATECALL& call);
int OptionRemoveCase(const VALIDATECALL& call);

// Output and Duplex pages (output.cpp).
int CollationCase(const VALIDATECALL& call);
int SortStackCase(const VALIDATECALL& call);
int FinishingListCase(const VALIDATECALL& call);
int OutputUnitCase(const VALIDATECALL& call);
int ReverseOrderCase(const VALIDATECALL& call);
int OutputMediaButtonCase(const VALIDATECALL& call);
int LeaveOutputPage(const VALIDATECALL& call);
int DuplexOffCase(const VALIDATECALL& call);
int DuplexOnCase(const VALIDATECALL& call);
int DuplexMarginsInchCase(const VALIDATECALL& call);
int DuplexMarginsMmCase(const VALIDATECALL& call);
int LeaveDuplexPage(const VALIDATECALL& call);

// Scaling and N-up pages (scaling.cpp).
int ScalingOffCase(const VALIDATECALL& call);
int ScalingOnCase(const VALIDATECALL& call);
int ScalePaperCase(const VALIDATECALL& call);
int ScalingDefaultCase(const VALIDATECALL& call);
int LeaveScalingPage(const VALIDATECALL& call);
int NupLayoutCase(const VALIDATECALL& call);
int NupPaperCase(const VALIDATECALL& call);
int NupDefaultCase(const VALIDATECALL& call);
int LeaveNupPage(const VALIDATECALL& call);

// Overlay page (overlay.cpp).
int OverlayRadioCase(const VALIDATECALL& call);
int LeaveOverlayPage(const VALIDATECALL& call);

// Watermark page and edit dialogs (watermark.cpp).
int WatermarkListCase(const VALIDATECALL& call);
int WatermarkButtonCase(const VALIDATECALL& call);
int WatermarkOkCase(const VALIDATECALL& call);
int WatermarkUnitCase(const VALIDATECALL& call);

// Etc, Colour and stamp pages (etc.cpp).
int EtcFinishingCase(const VALIDATECALL& call);
int EtcOverlayCase(const VALIDATECALL& call);
int LeaveEtcPage(const VALIDATECALL& call);
int LeaveColourPage(const VALIDATECALL& call);
int LeaveStampDialog(const VALIDATECALL& call);

// Layout and booklet pages (poster.cpp).
int PosterChoiceCase(const VALIDATECALL& call);
int LayoutMarginCase(const VALIDATECALL& call);
int PosterPaperCase(const VALIDATECALL& call);
int PosterDefaultCase(const VALIDATECALL& call);
int LeaveLayoutPage(const VALIDATECALL& call);
int BookletCase(const VALIDATECALL& call);
int GutterInchCase(const VALIDATECALL& call);
int GutterMmCase(const VALIDATECALL& call);
int LeaveBookletPage(const VALIDATECALL& call);
