// The host's mediator between its views, handed to plug-ins, which may only keep it. The
// stand-in host's mediator has nothing to offer.
#pragma once

class ZRNRootMediator {};
