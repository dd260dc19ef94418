/*
 * Checks the SDL side of the window system: key codes translated to virtual keys, and SDL events
 * turned into window messages. The tests push events into SDL's own queue and read what comes out
 * of GetMessage or PeekMessage, so the conversion runs without a display or real input. The last
 * test is about threads: SDL events belong to the main thread, and a worker may post messages but
 * must not consume those events.
 */
#include <SDL.h>

#include <thread>

#include "host_fixture.h"
#include "platform/host/keyboard.h"
#include "platform/host/sdl_backend.h"

namespace {

TEST(HostSdlKeys, SdlKeysMapToVirtualKeys) {
    struct Case {
        int sdl;
        unsigned virtual_key;
    } cases[] = {{SDLK_a, 'A'},      {SDLK_z, 'Z'},     {SDLK_5, '5'},         {SDLK_F1, 0x70},
                 {SDLK_F12, 0x7B},   {SDLK_DOWN, 0x28}, {SDLK_RETURN, 0x0D},   {SDLK_BACKSPACE, 0x08},
                 {SDLK_LCTRL, 0x11}, {SDLK_KP_0, 0x60}, {SDLK_KP_9, 0x69},     {SDLK_COMMA, 0xBC},
                 {SDLK_CAPSLOCK, 0}};
    for (const Case& c : cases) EXPECT_EQ(host::VirtualKeyOfSdlKey(c.sdl), c.virtual_key) << c.sdl;
}

// The SDL backend on SDL's display-less video driver, with one focused
// window.
class HostSdlBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver when video starts, so the variable must be set before the
        // window system is made.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        folder_ = MakeTemporaryFolder("velka-sdl");
        host::DeviceConfig config;
        config.root = folder_;
        config.headless = false;
        system_ = std::make_unique<host::WindowSystem>(config);
        host::WindowClass window_class{0, &host::DefWindowProc, u"Plain"};
        ASSERT_TRUE(host::RegisterWindowClass(window_class));
        window_ = host::CreateWindow(0, u"Plain", u"", 0, 0, 0, 10, 10, nullptr, nullptr);
        host::SetFocus(window_);
        host::SetForegroundWindow(window_);
    }
    void TearDown() override {
        system_.reset();
        unsetenv("SDL_VIDEODRIVER");
        std::filesystem::remove_all(folder_);
    }

    static void PushKeyDown(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }

    std::string folder_;
    std::unique_ptr<host::WindowSystem> system_;
    host::WindowHandle window_ = nullptr;
};

// Its events become window messages, and typed text arrives once.
TEST_F(HostSdlBackend, EventsBecomeWindowMessagesAndClosingIsAQuitRequest) {
    PushKeyDown(SDLK_q);
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "q");
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);

    std::vector<std::pair<unsigned, host::WParam>> seen;
    host::Message message;
    while (host::GetMessage(message)) {
        if (message.id == host::kWmKeyDown || message.id == host::kWmChar || message.id == host::kWmClose)
            seen.emplace_back(message.id, message.wparam);
        // Translating the key down must not add a second character, as the text event already
        // brings the q.
        host::TranslateMessage(message);
        // Quitting ends the GetMessage loop, but after the input still waiting: key and character
        // arrive even though the close came first.
        if (message.id == host::kWmClose) host::PostQuitMessage(0);
    }
    // The close request is a posted message and overtakes the input.
    std::vector<std::pair<unsigned, host::WParam>> expected{
        {host::kWmClose, 0}, {host::kWmKeyDown, 'Q'}, {host::kWmChar, u'q'}};
    EXPECT_EQ(seen, expected);
}

// A worker thread that peeks (as posting a core message does) must leave the
// SDL events to the main thread.
TEST_F(HostSdlBackend, PeekingFromAnotherThreadLeavesTheBackendsEventsToTheMainThread) {
    host::Message message;
    // Empties the queue of what creating and focusing the window left, so that the worker's peek
    // has nothing to find but the pushed key.
    while (host::PeekMessage(message, nullptr, 0, 0, true)) {
    }
    PushKeyDown(SDLK_q);
    // Starts as true so that a peek that never ran fails the test; the join orders the worker's
    // write before the read here.
    bool worker_saw_message = true;
    std::thread worker([&] {
        host::Message seen;
        worker_saw_message = host::PeekMessage(seen, nullptr, 0, 0, false);
        host::PostMessage(window_, host::kWmUser, 0, 0);
    });
    worker.join();
    EXPECT_FALSE(worker_saw_message);
    SDL_Event pending;
    // Looks without removing: one key down must still lie in SDL's queue.
    EXPECT_EQ(SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);

    std::vector<unsigned> ids;
    while (host::PeekMessage(message, nullptr, 0, 0, true))
        if (message.id == host::kWmUser || message.id == host::kWmKeyDown) ids.push_back(message.id);
    EXPECT_EQ(ids, (std::vector<unsigned>{host::kWmUser, host::kWmKeyDown}));
}

}  // namespace
