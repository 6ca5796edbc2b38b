// SPDX-License-Identifier: GPL-3.0-or-later
/* The C interface of libdittaro-audio.so, Dittaro's audio output library: pull streams of
 * 8000 16-bit mono samples per second, filled by sample callbacks and mixed onto one
 * output device. Interface version 2.4. */
#ifndef DITTARO_AUDIO_API_H
#define DITTARO_AUDIO_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DITTARO_AUDIO_EXPORT __attribute__((visibility("default")))

typedef uint32_t DITTARO_HSTREAM;

/* Fills up to `length` bytes and returns the number written; OR-ing or returning
 * DITTARO_STREAMPROC_END ends the stream after those bytes. Runs on the device thread. */
typedef uint32_t (*DITTARO_STREAMPROC)(DITTARO_HSTREAM handle, void* buffer, uint32_t length,
                                       void* user);

#define DITTARO_STREAMPROC_END 0x80000000u

/* dittaro_audio_set_config: the output buffer length in ms (500 normally, 200 for low latency).
 * Below 500 it also asks for the device's smallest period, as DITTARO_LATENCY_SMALLEST does. */
#define DITTARO_CONFIG_BUFFER 1
/* dittaro_audio_set_config: the device's period. DITTARO_LATENCY_SMALLEST while the operator keys
 * (the smallest period the device grants), DITTARO_LATENCY_LARGE otherwise (a large one, which
 * saves power). */
#define DITTARO_CONFIG_LATENCY 0x10001
#define DITTARO_LATENCY_LARGE 0
#define DITTARO_LATENCY_SMALLEST 1

/* dittaro_audio_channel_is_active */
#define DITTARO_ACTIVE_STOPPED 0
#define DITTARO_ACTIVE_PLAYING 1
#define DITTARO_ACTIVE_PAUSED 3

/* High word: the interface version, 0x0204. */
DITTARO_AUDIO_EXPORT uint32_t dittaro_audio_get_version(void);

/* device -1 (or 1): the output chosen by DITTARO_AUDIO: unset, the PipeWire sound server
 * when one answers, else the default PortAudio device, else the null device; "pipewire" or
 * "portaudio", that backend or failure; "null", a silent device pulling at the real-time
 * pace; "capture:PATH", as null and writing the mixed output to PATH as an 8000 Hz WAV file.
 * device 0: the null device. Returns 0 on failure (no device, already initialised, unknown
 * choice); dittaro_audio_get_error_text then says why. */
DITTARO_AUDIO_EXPORT int dittaro_audio_init(int device, uint32_t freq, uint32_t flags);

DITTARO_AUDIO_EXPORT int dittaro_audio_set_config(uint32_t option, uint32_t value);

/* freq 8000, chans 1, flags 0. Returns 0 on failure. */
DITTARO_AUDIO_EXPORT DITTARO_HSTREAM dittaro_audio_stream_create(uint32_t freq, uint32_t chans,
                                                                 uint32_t flags,
                                                                 DITTARO_STREAMPROC proc,
                                                                 void* user);

/* restart non-zero: from the beginning; otherwise resume. */
DITTARO_AUDIO_EXPORT int dittaro_audio_channel_play(uint32_t handle, int restart);
/* Once these return, the stream's callback is not running and is not called until played. */
DITTARO_AUDIO_EXPORT int dittaro_audio_channel_stop(uint32_t handle);
DITTARO_AUDIO_EXPORT int dittaro_audio_channel_pause(uint32_t handle);
/* An ended stream is released: it reports DITTARO_ACTIVE_STOPPED and cannot be played again. */
DITTARO_AUDIO_EXPORT uint32_t dittaro_audio_channel_is_active(uint32_t handle);

/* Stops the device and releases every stream. */
DITTARO_AUDIO_EXPORT int dittaro_audio_free(void);

/* Dittaro's own additions. */

/* What the output device is: names owned by the library, valid until the next call of this
 * function or dittaro_audio_free. period: the frames the device asks for at a time, 0 before its
 * first request. underruns: the periods the device went on without samples from the library since
 * it opened. */
typedef struct DITTARO_DEVICEINFO {
    const char* backend; /* "pipewire", "portaudio" or "null" */
    const char* device;
    uint32_t rate;
    uint32_t period;
    uint32_t underruns;
} DITTARO_DEVICEINFO;

/* 0 when no device runs. */
DITTARO_AUDIO_EXPORT int dittaro_audio_get_device_info(DITTARO_DEVICEINFO* info);

/* Why dittaro_audio_init failed, or which fallback it took; "" when neither. */
DITTARO_AUDIO_EXPORT const char* dittaro_audio_get_error_text(void);

#define DITTARO_TIME_NONE 0
#define DITTARO_TIME_ESTIMATE 1
#define DITTARO_TIME_DEVICE 2

/* Inside a stream callback: the CLOCK_MONOTONIC time in ns at which the first sample of the
 * buffer being filled reaches the converter. DITTARO_TIME_DEVICE when the device's own clock
 * tells it, DITTARO_TIME_ESTIMATE when it is estimated from the time of the callback and the
 * latency the device reports, DITTARO_TIME_NONE outside a callback. */
DITTARO_AUDIO_EXPORT uint32_t dittaro_audio_get_output_time(int64_t* ns);

/* Conditions worth telling the user, each reported once when it arises. */
#define DITTARO_NOTICE_SILENT 1       /* no output device opened: silent until restarted */
#define DITTARO_NOTICE_PORTAUDIO 2    /* the PipeWire server does not answer: PortAudio plays */
#define DITTARO_NOTICE_OUTPUT_LOST 3  /* the output went away: silent until it is back */
#define DITTARO_NOTICE_OUTPUT_BACK 4  /* the output is back */
#define DITTARO_NOTICE_LARGE_PERIOD 5 /* the period granted or kept up with is large; value: us */

/* Called on a thread of the library (or inside dittaro_audio_init); must not call back into it. */
typedef void (*DITTARO_NOTICEPROC)(uint32_t notice, uint32_t value, void* user);
DITTARO_AUDIO_EXPORT void dittaro_audio_set_notice_proc(DITTARO_NOTICEPROC proc, void* user);

/* Captured mono samples at the device's rate, on a thread of the library. adcTimeNs: the
 * CLOCK_MONOTONIC time at which the first of them was at the converter, 0 when unknown. */
typedef void (*DITTARO_RECORDPROC)(const float* samples, uint32_t count, int64_t adcTimeNs,
                                   void* user);

/* What dittaro_audio_record_start captures: the default source, or what the output plays (where the
 * backend can reach it: PipeWire). */
#define DITTARO_RECORD_DEFAULT 0
#define DITTARO_RECORD_OUTPUT 1

/* One capture at a time, while the device runs. Returns the sample rate, or 0 when no capture
 * opens. */
DITTARO_AUDIO_EXPORT uint32_t dittaro_audio_record_start(uint32_t source, DITTARO_RECORDPROC proc,
                                                         void* user);
/* Once this returns, the record callback is not running and is not called again. */
DITTARO_AUDIO_EXPORT int dittaro_audio_record_stop(void);

#ifdef __cplusplus
}
#endif

#endif
