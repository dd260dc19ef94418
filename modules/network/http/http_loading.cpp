#include "network/http/http_loading.h"

#include <new>

#include "network/auth/authentication_manager.h"
#include "network/http/content_decoder_factory.h"
#include "network/http/host_name_expansion_load_handler.h"
#include "network/http/http_load_handler.h"
#include "network/mime/mime_decoder.h"
#include "url/loading/mime_decoding.h"

namespace velka {

namespace {

ContentDecoderFactory content_decoders;

}  // namespace

void StartHttpLoading() {
    HttpLoadHandler::Register(true);
    HostNameExpansionLoadHandler::Register(true);
    GlobalContentDecoding = &content_decoders;
    // MIME documents (mail, news, MHTML) are decoded into display markup.
    GlobalMimeDecoderMaker = MimeDecoder::MakeRoot;
    // Challenges of 401 and 407 answers are answered by the manager (a
    // manager that cannot be made leaves their pages shown).
    if (!GlobalAuthenticationManager) GlobalAuthenticationManager = new (std::nothrow) AuthenticationManager();
}

void StopHttpLoading() {
    HttpLoadHandler::Register(false);
    HostNameExpansionLoadHandler::Register(false);
    if (GlobalContentDecoding == &content_decoders) GlobalContentDecoding = nullptr;
    if (GlobalMimeDecoderMaker == MimeDecoder::MakeRoot) GlobalMimeDecoderMaker = nullptr;
    delete GlobalAuthenticationManager;
    GlobalAuthenticationManager = nullptr;
}

}  // namespace velka
