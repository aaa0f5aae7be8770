// The demo's image page printed into a prepared root: the tile goes out as
// a pattern fill and the large photo drawn small halftoned to its size.
#include <gtest/gtest.h>

#include "driver_image_page.h"
#include "prepare_root.h"
#include "support/temp_root.h"

namespace {

class ImagePageTest : public tqtest::RootTest {};

TEST_F(ImagePageTest, CountsItsPhotoHalftoned) {
    tqtools::RootReport root;
    ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &root)) << root.error;
    tqtools::ImagePageReport r;
    ASSERT_TRUE(tqtools::PrintImagePage(root.printer, &r)) << r.error;
    EXPECT_EQ(r.photoPixels, 150u * 150u);
    EXPECT_GE(r.halftoned, 1u);
    EXPECT_EQ(r.patternFills, 1u);
}

}  // namespace
