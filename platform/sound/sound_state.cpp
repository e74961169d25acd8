#include "platform/sound/sound_state.h"

namespace sound {

// The rows, first match wins:
//
//   wanted                         held                             action
//   quit                           -                                quit
//   another open or close          -                                drop (no connect for the
//                                                                   dropped piece)
//   nothing open, nothing kept     a backend, release due           release (the module stays)
//   open, or kept ready            no backend, retry due            makeBackend
//   open                           file not read                    load
//   open                           file refused                     wait (reads as not open)
//   open, or kept ready            not prepared, retry due          prepare
//   nothing open                   -                                wait
//   open                           no output, retry due             connect (retries 1, 2, 4 ...
//                                                                   30 s apart)
//   playing, a new play request    connected                        play (a failed play refuses
//                                                                   the piece)
//   stopped                        backend plays                    stop
//   playing                        sounding, before its end         look, every look interval
//                                                                   (no sound made for the stall
//                                                                   limit: output lost, connect
//                                                                   again and play from the start)
//   otherwise                                                       wait
Step next(const Wanted& wanted, const Held& held, SoundClock::time_point now) {
    const auto dueAt = [now](SoundClock::time_point due, Action action) {
        return now >= due ? Step{action} : Step{Action::wait, due};
    };
    if (wanted.quit) return {Action::quit};
    if (held.generation != wanted.generation) return {Action::drop};
    const bool needed = wanted.open || wanted.keep;
    if (!needed && held.hasBackend) return dueAt(wanted.releaseAt, Action::release);
    if (!held.hasBackend && needed) {
        return dueAt(held.nextAttempt, Action::makeBackend);
    }
    if (wanted.open && held.file == Held::File::none) return {Action::load};
    if (wanted.open && held.file == Held::File::refused) return {};
    if (!held.prepared && needed) {
        return dueAt(held.nextAttempt, Action::prepare);
    }
    if (!wanted.open) return {};
    if (!held.connected) return dueAt(held.nextAttempt, Action::connect);
    if (wanted.playing && held.playApplied != wanted.playRequests) return {Action::play};
    if (!wanted.playing && held.playing) return {Action::stop};
    if (held.playing && held.started &&
        now - held.startedAt < std::chrono::milliseconds(held.length)) {
        return dueAt(held.nextLook, Action::look);
    }
    return {};
}

}  // namespace sound
