// Whether the hero has the shield: standing with it, taking or hanging it
// back, holding it to the sky, turning it or holding it up. Harm and the
// bosses read it.
#pragma once

bool HeroUsingShield();
