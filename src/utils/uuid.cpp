#include "utils/uuid.hpp"

#include <random>

#include <boost/uuid/entropy_error.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace brevane::utils {

std::string new_uuid_v4() {
  try {
    // The operating system's random source (getrandom).
    return boost::uuids::to_string(boost::uuids::random_generator()());
  } catch (const boost::uuids::entropy_error&) {
    // The system generator is the fallback should that source ever fail.
    std::random_device device;
    return boost::uuids::to_string(boost::uuids::basic_random_generator<std::random_device>(device)());
  }
}

}  // namespace brevane::utils
