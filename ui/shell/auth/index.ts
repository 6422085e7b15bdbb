// Sign-in screens mounted by the route table, the deep-link source, and the descriptor of this part.
export { LoginPage } from './LoginPage';
export { RegisterPage } from './RegisterPage';
export { ForgotPasswordPage } from './ForgotPasswordPage';
export { OAuthCallbackPage } from './OAuthCallbackPage';
export { listenForDeepLinks } from './deepLinkSource';
export { authSubsystem } from './subsystem';
