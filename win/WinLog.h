#ifndef KQ_WIN_WINLOG_H
#define KQ_WIN_WINLOG_H

// The framework logs its failures through the program's log.
#include "shell/Log.h"

#endif
