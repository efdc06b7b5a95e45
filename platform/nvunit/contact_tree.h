// The contact-tree node type of the client's NVUnit library; the host owns
// the nodes, the module only walks them.
#pragma once

#include "qlm/contact_tree.h"
