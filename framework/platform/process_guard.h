// What the process sets up before anything else runs: standard streams that are open
// (on /dev/null where they were closed) and no death by a pipe whose reader has gone.
#pragma once

// Opens each closed descriptor 0-2 on /dev/null, so that the next file or connection the
// process opens (the X display's among them) cannot take its place and receive console
// lines; then ignores SIGPIPE, so a write to a gone reader fails instead of killing.
void GuardStandardStreams();
