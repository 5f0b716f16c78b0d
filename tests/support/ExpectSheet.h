#pragma once
// Comparing two sheets field by field in a test.

#include <gtest/gtest.h>

#include "readme/ReadMeSheet.h"

namespace brevalo::test {

// Compares every field of two sheets, naming the ones that differ.
inline void ExpectSheet(const ReadMeSheet& got, const ReadMeSheet& want) {
#define BREVALO_EXPECT_FIELD(f) EXPECT_EQ(got.f, want.f) << #f
    BREVALO_EXPECT_FIELD(txtSoftName);
    BREVALO_EXPECT_FIELD(txtVersion);
    BREVALO_EXPECT_FIELD(txtArcName);
    BREVALO_EXPECT_FIELD(txtPublication);
    BREVALO_EXPECT_FIELD(txtLastUpdate);
    BREVALO_EXPECT_FIELD(txtMaker);
    BREVALO_EXPECT_FIELD(txtDeve);
    BREVALO_EXPECT_FIELD(txtConfirm);
    BREVALO_EXPECT_FIELD(chkRuntime);
    BREVALO_EXPECT_FIELD(txtRuntime);
    BREVALO_EXPECT_FIELD(cmbSoftType.index);
    BREVALO_EXPECT_FIELD(cmbSoftType.text);
    BREVALO_EXPECT_FIELD(cmbReprinting.index);
    BREVALO_EXPECT_FIELD(cmbReprinting.text);
    BREVALO_EXPECT_FIELD(cmbDistribute.index);
    BREVALO_EXPECT_FIELD(cmbDistribute.text);
    BREVALO_EXPECT_FIELD(chkWWW);
    BREVALO_EXPECT_FIELD(txtWWW);
    BREVALO_EXPECT_FIELD(chkSupport);
    BREVALO_EXPECT_FIELD(txtSupport);
    BREVALO_EXPECT_FIELD(chkMail);
    BREVALO_EXPECT_FIELD(txtMail);
    BREVALO_EXPECT_FIELD(chkIntro);
    BREVALO_EXPECT_FIELD(txtIntro);
    BREVALO_EXPECT_FIELD(txtInstall);
    BREVALO_EXPECT_FIELD(txtUnInstall);
    BREVALO_EXPECT_FIELD(txtMoney);
    BREVALO_EXPECT_FIELD(chkVector);
    BREVALO_EXPECT_FIELD(txtVector);
    BREVALO_EXPECT_FIELD(chkRemit);
    BREVALO_EXPECT_FIELD(txtRemit);
    BREVALO_EXPECT_FIELD(chkLetter);
    BREVALO_EXPECT_FIELD(txtLetter);
    BREVALO_EXPECT_FIELD(chkResponsibility);
    BREVALO_EXPECT_FIELD(txtResponsibility);
#undef BREVALO_EXPECT_FIELD
}

}  // namespace brevalo::test
