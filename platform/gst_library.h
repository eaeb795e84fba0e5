// GStreamer and the GLib functions that the media layer calls, opened when
// the media layer is first used (see lazy_library.h): a program that never
// plays a video or a sound does not load them. Include this header instead
// of GStreamer's own; code in namespace nivra then calls the functions by
// their usual names.
#pragma once

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "platform/lazy_library.h"

namespace nivra {

// GStreamer with its application-sink and video libraries.
TLazyLibraries& GstLibraries();

// Each of these lines defines, in namespace nivra, an inline object named after a GStreamer or
// GLib function. A call by that name from this namespace looks up the symbol through
// GstLibraries() on its first use. Any new call that the media layer makes needs its own line
// here. Without one, the call reaches the library's own declaration, and the library is then
// needed when the program is linked. Cast macros such as GST_BIN, GST_ELEMENT and GST_APP_SINK can
// expand to g_type_check_instance_cast and the *_get_type functions, so those are listed even
// where no code names them.
NIVRA_LAZY_FUNCTION(GstLibraries, g_error_free)
NIVRA_LAZY_FUNCTION(GstLibraries, g_free)
NIVRA_LAZY_FUNCTION(GstLibraries, g_get_monotonic_time)
NIVRA_LAZY_FUNCTION(GstLibraries, g_idle_add)
NIVRA_LAZY_FUNCTION(GstLibraries, g_main_context_find_source_by_id)
NIVRA_LAZY_FUNCTION(GstLibraries, g_main_context_iteration)
NIVRA_LAZY_FUNCTION(GstLibraries, g_object_get)
NIVRA_LAZY_FUNCTION(GstLibraries, g_object_get_type)
NIVRA_LAZY_FUNCTION(GstLibraries, g_object_set)
NIVRA_LAZY_FUNCTION(GstLibraries, g_source_destroy)
NIVRA_LAZY_FUNCTION(GstLibraries, g_source_is_destroyed)
NIVRA_LAZY_FUNCTION(GstLibraries, g_source_ref)
NIVRA_LAZY_FUNCTION(GstLibraries, g_source_remove)
NIVRA_LAZY_FUNCTION(GstLibraries, g_source_unref)
NIVRA_LAZY_FUNCTION(GstLibraries, g_timeout_add)
NIVRA_LAZY_FUNCTION(GstLibraries, g_type_check_instance_cast)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_app_sink_get_type)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_app_sink_try_pull_preroll)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_app_sink_try_pull_sample)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_bin_add_many)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_bin_get_type)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_bin_new)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_bus_pop_filtered)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_bus_timed_pop_filtered)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_caps_new_simple)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_caps_unref)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_element_add_pad)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_element_factory_make)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_element_get_bus)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_element_get_static_pad)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_element_get_type)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_element_link)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_element_link_many)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_element_seek_simple)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_element_set_state)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_filename_to_uri)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_fraction_get_type)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_ghost_pad_new)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_init_check)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_int_range_get_type)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_message_parse_error)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_message_unref)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_mini_object_unref)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_object_get_type)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_object_ref)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_object_ref_sink)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_object_unref)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_pipeline_new)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_sample_get_buffer)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_sample_get_caps)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_sample_unref)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_util_set_object_arg)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_video_frame_map)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_video_frame_unmap)
NIVRA_LAZY_FUNCTION(GstLibraries, gst_video_info_from_caps)

}  // namespace nivra
