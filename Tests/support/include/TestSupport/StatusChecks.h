// Checks of an audio-unit call's status for the tests that drive a component: the
// failing call and the status's name on failure, not a bare number.
#pragma once

#include <Host/StatusName.h>

#include <gtest/gtest.h>

#define EXPECT_NOERR(expression)                                                                                      \
    do {                                                                                                              \
        const OSStatus tkStatus = (expression);                                                                       \
        EXPECT_EQ(tkStatus, noErr) << #expression << ": " << Host::DescribeStatus(tkStatus);                         \
    } while (0)
#define ASSERT_NOERR(expression)                                                                                      \
    do {                                                                                                              \
        const OSStatus tkStatus = (expression);                                                                       \
        ASSERT_EQ(tkStatus, noErr) << #expression << ": " << Host::DescribeStatus(tkStatus);                         \
    } while (0)
