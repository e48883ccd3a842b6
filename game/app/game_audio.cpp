// Numbered sound effects on a ring of 24 channels, and one tune at a time.
// Silent until the audio device exists.
#include "game/my_app.h"

void MyApp::LoadSFX(int /*n*/) {}
void MyApp::PlaySFX(int /*n*/, float /*rate*/, float /*volume*/, float /*pan*/) {}
void MyApp::PlayTune(const String& name, int /*loop*/) {
  if (name != "-1" && !name.Empty()) currentTune = name;
}
void MyApp::StopTune() { musicPlaying = 0; }
