// The measurement cycle: starting and stopping the audio streams, the click in
// every played buffer and the conversion of every recorded buffer.
#include "app/Main.h"

void TForm1::CreateAudioComponents() {}

void TForm1::StartButtonClick(QObject* /*Sender*/) {}

void TForm1::FormCloseQuery(QObject* /*Sender*/, bool& /*CanClose*/) {}

bool TForm1::AudioOut1FillBuffer(void* /*Buffer*/, int32_t& /*Size*/) {
  return true;
}

bool TForm1::AudioIn1BufferFilled(void* /*Buffer*/, int32_t& /*Size*/) {
  return true;
}
