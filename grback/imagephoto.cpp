// Photographic images sent as baseline JPEG strips.
#include "image.h"

LONG ImagePhoto(DL_WRITER* w, DL_BLTINFO*, const BITMAPINFOHEADER*, const void*, DL_BRUSH*,
                DL_ATTR*, HDLCLIP, BOOL) {
    return KeepStatus(w, DLERR_NOMEMORY);
}
