#include "tests/support/test_game.h"
