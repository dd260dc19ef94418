#include "network/http/http_loading.h"

#include <new>

#include "documents/window/browser_window.h"
#include "network/auth/authentication_manager.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/socket_event_pool.h"
#include "network/http/content_decoder_factory.h"
#include "network/http/host_name_expansion_load_handler.h"
#include "network/http/http_load_handler.h"
#include "network/mime/mime_decoder.h"
#include "url/loading/mime_decoding.h"

namespace velka {

namespace {

ContentDecoderFactory GlobalContentDecoders;

int CountWaitingConnections() {
    return GlobalPendingSocketList ? GlobalPendingSocketList->CountEntries(PendingSocketEntry::kWaiting) : 0;
}

}  // namespace

void StartHttpLoading() {
    HttpLoadHandler::Register(true);
    HostNameExpansionLoadHandler::Register(true);
    GlobalContentDecoding = &GlobalContentDecoders;
    // MIME documents (mail, news, MHTML) are decoded into display markup.
    GlobalMimeDecoderMaker = MimeDecoder::MakeRoot;
    // The windows show how many connections wait for a free slot.
    GlobalWaitingConnectionCounter = CountWaitingConnections;
    // Challenges of 401 and 407 answers are answered by the manager (a
    // manager that cannot be made leaves their pages shown).
    if (!GlobalAuthenticationManager) GlobalAuthenticationManager = new (std::nothrow) AuthenticationManager();
}

void StopHttpLoading() {
    HttpLoadHandler::Register(false);
    HostNameExpansionLoadHandler::Register(false);
    if (GlobalContentDecoding == &GlobalContentDecoders) GlobalContentDecoding = nullptr;
    if (GlobalMimeDecoderMaker == MimeDecoder::MakeRoot) GlobalMimeDecoderMaker = nullptr;
    if (GlobalWaitingConnectionCounter == CountWaitingConnections) GlobalWaitingConnectionCounter = nullptr;
    delete GlobalAuthenticationManager;
    GlobalAuthenticationManager = nullptr;
}

}  // namespace velka
