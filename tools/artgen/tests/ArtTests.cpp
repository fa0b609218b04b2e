#include "tools/artgen/ArtGen.h"
#include <gtest/gtest.h>
TEST(Art, Placeholder) { EXPECT_FALSE(artgen::GenerateAll().empty()); }
