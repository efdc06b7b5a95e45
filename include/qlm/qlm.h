// The whole host-module contract; hosts include only this.
#pragma once

#include "qlm/app_core.h"
#include "qlm/contact_tree.h"
#include "qlm/events.h"
#include "qlm/host_services.h"
#include "qlm/module.h"
#include "qlm/services.h"
#include "qlm/setting.h"
#include "qlm/setting_transfer.h"
#include "qlm/system_lock.h"
#include "qlm/system_set.h"
#include "qlm/types.h"
