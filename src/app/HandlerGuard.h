#pragma once
#include "platform/AppError.h"
#include "UiSeam.h"

#include <utility>

// Wraps an event handler so that no error leaves it into Qt's event loop: an error is shown in the
// error box (stop icon, application title) and the program carries on.
template <typename Handler> auto guarded(Handler handler) {
    return [handler = std::move(handler)](auto &&...args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (const AppError &error) {
            UiSeam::current().showError(error.message());
        } catch (const std::exception &error) {
            UiSeam::current().showError(QString::fromLocal8Bit(error.what()));
        }
    };
}
