#include "network/http/http_loading.h"

#include "network/http/content_decoder_factory.h"
#include "network/http/http_load_handler.h"

namespace velka {

namespace {

ContentDecoderFactory content_decoders;

}  // namespace

void StartHttpLoading() {
    HttpLoadHandler::Register(true);
    GlobalContentDecoding = &content_decoders;
}

void StopHttpLoading() {
    HttpLoadHandler::Register(false);
    if (GlobalContentDecoding == &content_decoders) GlobalContentDecoding = nullptr;
}

}  // namespace velka
