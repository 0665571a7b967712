#pragma once

// The split print button's menu is shared with the cheque forms, so it lives with the core services.
#include "Utility/PrintTemplateMenu.h"
