// Everything of the Foundation stand-in.
#pragma once

#include <Foundation/NSArray.h>
#include <Foundation/NSAssertionHandler.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSClass.h>
#include <Foundation/NSDate.h>
#include <Foundation/NSDictionary.h>
#include <Foundation/NSException.h>
#include <Foundation/NSFileManager.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSMutableDictionary.h>
#include <Foundation/NSMutableString.h>
#include <Foundation/NSNotification.h>
#include <Foundation/NSNotificationCenter.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSNumberFormatter.h>
#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSObject.h>
#include <Foundation/NSPlatform.h>
#include <Foundation/NSRunLoop.h>
#include <Foundation/NSString.h>
#include <Foundation/NSTimer.h>
#include <Foundation/NSURL.h>
