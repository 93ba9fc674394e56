// clock.cpp - the run-time clock (18.2 ticks a second) and calendar time.
#include "platform/host.h"
#include "platform/win.h"

int32_t ClockTicks() {
    Host* host = PlatformHost();
    if (!host) return 0;
    // floor(us * 18.2 / 1e6), in integers so no tick is lost to rounding.
    return int32_t(host->nowMicros() * 182 / 10'000'000);
}

int32_t CalendarTime() {
    Host* host = PlatformHost();
    return host ? int32_t(host->calendarSeconds()) : 0;
}
