/*
 * Keeps the core's message ids and their names in one macro list, so that the two cannot drift
 * apart. VELKA_CORE_MESSAGES applies the macro it is given to each name and id: here that yields a
 * constant for every row, and in message_ids.cpp a row of the name table. A new message therefore
 * needs just one new row, with a backslash on every row but the last. The rows are not strictly in
 * id order, since 0x8204 comes after 0x820A, so the whole list has to be searched before an id is
 * taken as free.
 */
#pragma once

namespace velka {

// Core messages that cross subsystems or serve the platform layer: ids from
// 0x8000 up to, not including, 0x9000.
#define VELKA_CORE_MESSAGES(X)                      \
    X(MSG_URL_DATA_LOADED, 0x8001)                  \
    X(MSG_AUTH_PROCESS_WAITING, 0x8002)             \
    X(MSG_URL_LOADING_FAILED, 0x8004)               \
    X(MSG_LOAD_PENDING_URL, 0x8006)                 \
    X(MSG_URL_NOT_RELOADED, 0x8009)                 \
    X(MSG_LOAD_PENDING_URL_FLAGGED, 0x800A)         \
    X(MSG_CACHE_CHECK_SIZE, 0x801A)                 \
    X(MSG_CACHE_DELETE_FILES, 0x801B)               \
    X(MSG_CACHE_WRITE_INDEX, 0x801C)                \
    X(MSG_URL_LOGIN_REPLY, 0x801D)                  \
    X(MSG_OPEN_IN_NEW_WINDOW, 0x8021)               \
    X(MSG_URL_HEADER_LOADED, 0x8023)                \
    X(MSG_SCRIPT_LOAD_DONE, 0x8024)                 \
    X(MSG_URL_CONTENT_REPLACED, 0x802A)             \
    X(MSG_URL_CACHE_FULL, 0x802D)                   \
    X(MSG_DECODE_NEXT_IMAGE, 0x802E)                \
    X(MSG_SOCKET_EVENT, 0x8170)                     \
    X(MSG_SOCKET_CONNECT_EVENT, 0x8171)             \
    X(MSG_LOOKUP_THREAD_DONE, 0x8172)               \
    X(MSG_SOCKET_ACCEPT_EVENT, 0x8174)              \
    X(MSG_SOCKET_CLOSE_CHECK, 0x8176)               \
    X(MSG_URL_LOADING_STATUS, 0x8181)               \
    X(MSG_URL_MOVED, 0x8200)                        \
    X(MSG_INLINE_CONTENT_RESET, 0x8201)             \
    X(MSG_MARQUEE_STEP, 0x8209)                     \
    X(MSG_IMAGE_NEXT_FRAME, 0x820A)                 \
    X(MSG_HTTP_CONTINUE_WAIT, 0x8204)               \
    X(MSG_HTTP_CONTINUE_HANG, 0x8205)               \
    X(MSG_INPUT_STATE_UPDATE, 0x8210)               \
    X(MSG_CLOSE_WINDOW, 0x8223)                     \
    X(MSG_SCRIPT_COLLECT, 0x8224)                   \
    X(MSG_SCRIPT_RUN_THREADS, 0x8225)               \
    X(MSG_SCRIPT_TIMEOUT_DUE, 0x8226)               \
    X(MSG_SHOW_MESSAGE_DIALOGS, 0x8229)             \
    X(MSG_RESEND_LOADING_INFO, 0x822A)              \
    X(MSG_COMM_FAILED, 0x8230)                      \
    X(MSG_COMM_DATA_READY, 0x8231)                  \
    X(MSG_COMM_FINISHED, 0x8232)                    \
    X(MSG_HTTP_NEXT_RESPONSE, 0x8234)               \
    X(MSG_SOCKET_RETRY_CONNECT, 0x8238)             \
    X(MSG_COMM_HOST_RESOLVED, 0x8245)               \
    X(MSG_URL_RESTART_LOAD, 0x8246)                 \
    X(MSG_HTTP_REQUEST_RESUME, 0x8248)              \
    X(MSG_HTTP_IDLE_CHECK, 0x8249)                  \
    X(MSG_HTTP_RESPONSE_WAIT, 0x824A)               \
    X(MSG_HTTP_EMPTY_BODY_WAIT, 0x824C)             \
    X(MSG_RESOLVER_DONE, 0x824D)                    \
    X(MSG_SSL_SEND_HELLO, 0x8250)                   \
    X(MSG_SSL_WRITE_RECORDS, 0x8251)                \
    X(MSG_SSL_CLOSE_STEP, 0x8254)                   \
    X(MSG_SSL_DATA_READY, 0x8257)                   \
    X(MSG_SSL_RESTART, 0x8258)                      \
    X(MSG_SSL_DIALOG_DONE, 0x8259)                  \
    X(MSG_SECURITY_DIALOGS, 0x825A)                 \
    X(MSG_SOCKET_SEND_READY, 0x825E)                \
    X(MSG_MULTIPART_NEW_PART, 0x8260)               \
    X(MSG_MULTIPART_DATA, 0x8261)                   \
    X(MSG_MULTIPART_FINISHED, 0x8262)               \
    X(MSG_URL_IDLE_CHECK, 0x8771)                   \
    X(MSG_CONNECT_RETRY, 0x878C)                    \
    X(MSG_WML_TIMER, 0x87A0)                        \
    X(MSG_REFILL_POOL, 0x8800)

// The row X(MSG_URL_MOVED, 0x8200) becomes an unsigned constant MSG_URL_MOVED with the value
// 0x8200. Being inline, it is one and the same entity in all sources that include this header.
#define VELKA_DEFINE_CORE_MESSAGE(name, id) inline constexpr unsigned name = id;
// No semicolon follows, because each expansion ends with its own. A name listed twice stops the
// build here, but an id listed twice does not: both constants would be equal, and CoreMessageName
// would answer the name of the earlier row.
VELKA_CORE_MESSAGES(VELKA_DEFINE_CORE_MESSAGE)
#undef VELKA_DEFINE_CORE_MESSAGE
// MSG_MEMORY_CHECK (0x8810) belongs to the memory monitor (core/memory/memory_monitor.h).

inline constexpr unsigned kFirstCoreMessage = 0x8000;
// One past the range: 0x8FFF is still a core id, 0x9000 is not. An id in the range need not have a
// name; for 0x8810 CoreMessageName answers null.
inline constexpr unsigned kEndOfCoreMessages = 0x9000;

// The name of a core message of the list above, or null.
const char* CoreMessageName(unsigned message);

}  // namespace velka
