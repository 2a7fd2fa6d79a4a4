#pragma once

// The feature pages of the wizard and the tour, in their usual order.
enum class OnboardingTourPage { wallpapers, notch, wellbeing, everyday, pet, numbers };
