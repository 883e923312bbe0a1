// Everything of the Foundation stand-in.
#pragma once

#include <Foundation/NSArray.h>
#include <Foundation/NSAssertionHandler.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSClass.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSMutableString.h>
#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSObject.h>
#include <Foundation/NSPlatform.h>
#include <Foundation/NSString.h>
